// The list grid over a real result: columns and titles in SELECT order, the server's text for
// numbers, dates and NULL, alignment, display handlers, the row-change handler that the
// tabs' "AfterScroll" handlers are, with the way its errors travel, and sorting by a click on a
// column title.

#include "AppFonts.h"
#include "DataGrid.h"
#include "MessageBoxes.h"
#include "Workstation.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTest>

#include <stdexcept>

namespace {

const char* const SampleRows = R"sql(
CREATE TABLE muestra (ID INT, IMPORTE DECIMAL(12,2), NOMBRE VARCHAR(30), DIA DATE, MOMENTO DATETIME);
INSERT INTO muestra VALUES
  (1, 12.50, 'ÁLVARO', '1980-02-29', '2024-03-01 09:05:07'),
  (2, NULL, NULL, NULL, NULL),
  (3, -4.00, 'zoe', '2000-12-31', '1999-12-31 23:59:59');
CREATE TABLE larga (ID INT, MOVIL VARCHAR(20), MOTIVO VARCHAR(200), NOTA VARCHAR(200));
INSERT INTO larga SELECT seq, '+34 699 123 456',
  IF(seq = 1, 'Revisión de tratamiento anticoagulante y control de tensión arterial con ajuste de dosis', 'x'),
  IF(seq = 260, 'Una nota larga muy por debajo de las primeras filas', 'corta')
  FROM seq_1_to_300;
)sql";

// Each column orders the rows differently by value than by its text.
const char* const OrderRows = R"sql(
CREATE TABLE orden (ID INT, NUM INT, IMPORTE DECIMAL(10,2), NOMBRE VARCHAR(30), DIA DATE,
                    HORA TIME, GRANDE BIGINT UNSIGNED, CODIGO VARCHAR(10));
INSERT INTO orden VALUES
  (1, 10, 100.50, 'zoe', '2024-01-10', '20:00:00', 18446744073709551615, '10:0'),
  (2, 9, -3.00, 'Álvaro', '2023-12-31', '09:30:00', 1, '9:30'),
  (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (4, 100, 20.25, 'alba', '2024-01-09', '-01:00:00', 5, '9:5'),
  (5, 9, 3.00, 'Beatriz', '2024-01-10', '100:00:00', 2, '10:30');
)sql";
const QString LongTexts[] = {
    QStringLiteral("+34 699 123 456"),
    QStringLiteral("Revisión de tratamiento anticoagulante y control de tensión arterial con "
                   "ajuste de dosis"),
    QStringLiteral("Una nota larga muy por debajo de las primeras filas")};

const QString SampleSql =
    QStringLiteral("SELECT ID AS Clave, IMPORTE, NOMBRE, DIA, MOMENTO FROM muestra "
                   "WHERE ID <= :hasta ORDER BY ID");

QStringList RowTexts(const QAbstractItemModel* AModel, int ARow) {
    QStringList texts;
    for (int column = 0; column < AModel->columnCount(); ++column)
        texts << AModel->index(ARow, column).data().toString();
    return texts;
}

QStringList ColumnTextsOf(const DataGrid& AGrid, int AColumn) {
    QStringList texts;
    for (int row = 0; row < AGrid.model()->rowCount(); ++row)
        texts << AGrid.model()->index(row, AColumn).data().toString();
    return texts;
}

QList<int> ShownIds(const DataGrid& AGrid) {
    QList<int> ids;
    for (int row = 0; row < AGrid.model()->rowCount(); ++row)
        ids << AGrid.model()->index(row, 0).data().toInt();
    return ids;
}

void ClickTitle(DataGrid& AGrid, int AColumn) {
    QHeaderView* titles = AGrid.horizontalHeader();
    const QPoint centre(titles->sectionViewportPosition(AColumn) + titles->sectionSize(AColumn) / 2,
                        titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, centre);
}

} // namespace

class tst_DataGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { FWorkstation.reset(); }
    void init();
    void cleanup();

    void columnsAndCells();
    void displayHandlers();
    void rowChangeNotification();
    void rowChangeErrors();
    void readOnlyLook();
    void sortByTitleClick_data();
    void sortByTitleClick();
    void sortKeepsCurrentRecord();
    void columnsOpenToTheirContents();

private:
    void OpenUpTo(int AId);

    std::unique_ptr<Workstation> FWorkstation;
    std::unique_ptr<TQuery> FQuery;
    std::unique_ptr<DataGrid> FGrid;
};

void tst_DataGrid::initTestCase() {
    AppFonts::install();
    FWorkstation = std::make_unique<Workstation>();
    FWorkstation->Db().exec(QString::fromUtf8(SampleRows));
    FWorkstation->Db().exec(QString::fromUtf8(OrderRows));
}

void tst_DataGrid::init() {
    FQuery = std::make_unique<TQuery>(dmMain->FDConn);
    FQuery->SetSQL(SampleSql);
    FGrid = std::make_unique<DataGrid>();
    FGrid->SetQuery(FQuery.get());
}

void tst_DataGrid::cleanup() {
    FGrid.reset();
    FQuery.reset();
}

void tst_DataGrid::OpenUpTo(int AId) {
    FQuery->ParamByName(QStringLiteral("hasta")).SetInteger(AId);
    FQuery->Open();
}

void tst_DataGrid::columnsAndCells() {
    OpenUpTo(3);
    const QAbstractItemModel* model = FGrid->model();
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column)
        titles << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Clave", "IMPORTE", "NOMBRE", "DIA", "MOMENTO"}));
    QCOMPARE(model->rowCount(), 3);

    QCOMPARE(RowTexts(model, 0),
             (QStringList{"1", "12.50", "ÁLVARO", "1980-02-29", "2024-03-01 09:05:07"}));
    QCOMPARE(RowTexts(model, 1), (QStringList{"2", "", "", "", ""}));
    QCOMPARE(RowTexts(model, 2),
             (QStringList{"3", "-4.00", "zoe", "2000-12-31", "1999-12-31 23:59:59"}));

    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    QList<int> alignments;
    for (int column = 0; column < model->columnCount(); ++column)
        alignments << model->index(0, column).data(Qt::TextAlignmentRole).toInt();
    QCOMPARE(alignments, (QList<int>{right, right, left, left, left}));

    FQuery->Close();
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 0);
    QVERIFY(!FGrid->Result());
}

// A handler is found by column name ignoring case, is asked again at every paint (so a flag it
// reads takes effect without a new statement), and goes with the result it was attached to.
void tst_DataGrid::displayHandlers() {
    OpenUpTo(3);
    bool hide = false;
    QVERIFY(FGrid->SetDisplayHandler(u"nombre", [&hide](const QString& AValue) {
        return hide ? QString(AValue.size(), u'*') : AValue;
    }));
    QVERIFY(!FGrid->SetDisplayHandler(u"DNI", [](const QString&) { return QStringLiteral("x"); }));

    const QModelIndex name = FGrid->model()->index(0, 2);
    QCOMPARE(name.data().toString(), QStringLiteral("ÁLVARO"));
    hide = true;
    QCOMPARE(name.data().toString(), QStringLiteral("******"));
    QCOMPARE(FGrid->model()->index(1, 2).data().toString(), QString()); // NULL stays empty

    OpenUpTo(3);
    QCOMPARE(FGrid->model()->index(0, 2).data().toString(), QStringLiteral("ÁLVARO"));
}

void tst_DataGrid::rowChangeNotification() {
    QList<int> changes; // the current row each time the handler ran
    FGrid->SetRowChangeHandler([&] { changes << FGrid->CurrentRow(); });
    FGrid->show();

    OpenUpTo(3);
    QCOMPARE(changes, QList<int>{0});
    QCOMPARE(FGrid->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("\u25B6"));

    FGrid->setFocus();
    QTest::keyClick(FGrid.get(), Qt::Key_Down);
    QTest::keyClick(FGrid.get(), Qt::Key_Down);
    QCOMPARE(changes, (QList<int>{0, 1, 2}));
    QCOMPARE(FGrid->CurrentField(u"NOMBRE")->AsString(), QStringLiteral("zoe"));
    QCOMPARE(FGrid->model()->headerData(0, Qt::Vertical).toString(), QString());
    QVERIFY(!FGrid->CurrentField(u"NO_EXISTE"));
    changes.clear();

    // Every open that yields rows reports its first row, also when row 0 was current before;
    // a move by code to the current row is no change.
    OpenUpTo(3);
    OpenUpTo(3);
    FGrid->SetCurrentRow(0);
    QCOMPARE(changes, (QList<int>{0, 0}));
    QCOMPARE(FGrid->CurrentField(u"Clave")->AsInteger(), 1);
    FGrid->SetCurrentRow(1);
    QCOMPARE(changes, (QList<int>{0, 0, 1}));
    changes.clear();

    OpenUpTo(0);
    QCOMPARE(changes, QList<int>{});
    QCOMPARE(FGrid->CurrentRow(), -1);
    QVERIFY(!FGrid->CurrentField(u"Clave"));

    // A loader that finishes the list first holds the handler back and runs it itself.
    {
        const DataGrid::HeldRowChange held(FGrid.get());
        OpenUpTo(3);
    }
    QCOMPARE(changes, QList<int>{});
    QCOMPARE(FGrid->CurrentRow(), 0);
}

// A row made current by our code (the open, SetCurrentRow) hands the handler's error to the
// caller, which ends its action there; a row the user moves to is an action of its own, whose
// error is shown in the error box, and the grid goes on working.
void tst_DataGrid::rowChangeErrors() {
    int runs = 0;
    FGrid->SetRowChangeHandler([&] {
        ++runs;
        if (FGrid->CurrentField(u"Clave")->AsInteger() != 2)
            throw std::runtime_error("Unknown column 'OBS' in 'field list'");
    });
    FGrid->show();
    MessageBoxes::TestHook boxes;

    bool reachedCaller = false;
    try {
        OpenUpTo(3);
    } catch (const std::runtime_error& error) {
        reachedCaller = QByteArray(error.what()).contains("OBS");
    }
    QVERIFY(reachedCaller);
    QCOMPARE(runs, 1);
    QVERIFY(FQuery->Active());
    QCOMPARE(FGrid->CurrentRow(), 0);
    QVERIFY(boxes.isEmpty());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, FGrid->SetCurrentRow(2));
    QCOMPARE(runs, 2);

    FGrid->setFocus();
    QTest::keyClick(FGrid.get(), Qt::Key_Up); // to row 1, whose handler succeeds
    QVERIFY(boxes.isEmpty());
    QTest::keyClick(FGrid.get(), Qt::Key_Up); // to row 0, whose handler fails
    QCOMPARE(runs, 4);
    QCOMPARE(FGrid->CurrentRow(), 0);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().kind, MessageBoxes::Kind::Error);
    QCOMPARE(boxes.shown().first().text, QStringLiteral("Unknown column 'OBS' in 'field list'"));
    QTest::keyClick(FGrid.get(), Qt::Key_Down);
    QCOMPARE(runs, 5);
    QCOMPARE(FGrid->CurrentRow(), 1);
}

void tst_DataGrid::readOnlyLook() {
    OpenUpTo(3);
    QVERIFY(!(FGrid->model()->flags(FGrid->model()->index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(FGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(FGrid->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(!FGrid->verticalHeader()->isHidden());
    QCOMPARE(FGrid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    QVERIFY(FGrid->horizontalHeader()->font().bold());
    QCOMPARE(FGrid->horizontalHeader()->font().pixelSize(), 13);
    // The selected row stays visible while the focus is elsewhere.
    const QPalette colours = FGrid->palette();
    QCOMPARE(colours.color(QPalette::Inactive, QPalette::Highlight),
             colours.color(QPalette::Active, QPalette::Highlight));
}

void tst_DataGrid::sortByTitleClick_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QList<int>>("ascending");
    QTest::addColumn<QList<int>>("descending");

    // NULL (row 3) is below every value; equal values keep the statement's order both ways.
    QTest::newRow("whole numbers by value")
        << "NUM" << QList<int>{3, 2, 5, 1, 4} << QList<int>{4, 1, 2, 5, 3};
    QTest::newRow("decimals by value, sign included")
        << "IMPORTE" << QList<int>{3, 2, 5, 4, 1} << QList<int>{1, 4, 5, 2, 3};
    QTest::newRow("texts ignoring case and accents")
        << "NOMBRE" << QList<int>{3, 4, 2, 5, 1} << QList<int>{1, 5, 2, 4, 3};
    QTest::newRow("dates") << "DIA" << QList<int>{3, 2, 4, 1, 5} << QList<int>{1, 5, 4, 2, 3};
    QTest::newRow("times, negative and past 99 hours")
        << "HORA" << QList<int>{3, 4, 2, 1, 5} << QList<int>{5, 1, 2, 4, 3};
    QTest::newRow("unsigned beyond the signed range")
        << "GRANDE" << QList<int>{3, 2, 5, 4, 1} << QList<int>{1, 4, 5, 2, 3};
    QTest::newRow("digits inside texts as numbers")
        << "CODIGO" << QList<int>{3, 4, 2, 1, 5} << QList<int>{5, 1, 2, 4, 3};
}

// A click sorts the rows already shown, a second one reverses them; a new result comes in
// the statement's order again, with no column marked.
void tst_DataGrid::sortByTitleClick() {
    QFETCH(QString, column);
    QFETCH(QList<int>, ascending);
    QFETCH(QList<int>, descending);

    FQuery->SetSQL(QStringLiteral("SELECT * FROM orden ORDER BY ID"));
    FQuery->Open();
    FGrid->show();
    QSignalSpy opens(FQuery.get(), &TQuery::AfterOpen);
    const int section = FQuery->Result()->ColumnIndex(column);
    QHeaderView* titles = FGrid->horizontalHeader();

    ClickTitle(*FGrid, section);
    QCOMPARE(ShownIds(*FGrid), ascending);
    QCOMPARE(titles->sortIndicatorSection(), section);
    QCOMPARE(titles->sortIndicatorOrder(), Qt::AscendingOrder);
    ClickTitle(*FGrid, section);
    QCOMPARE(ShownIds(*FGrid), descending);
    QCOMPARE(titles->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(opens.size(), 0);

    FQuery->Open();
    QCOMPARE(ShownIds(*FGrid), (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(titles->sortIndicatorSection(), -1);
}

// The current record stays current, selected and marked, with no row change reported; fields
// and display handlers read the record each row shows.
void tst_DataGrid::sortKeepsCurrentRecord() {
    FQuery->SetSQL(QStringLiteral("SELECT * FROM orden ORDER BY ID"));
    FQuery->Open();
    FGrid->SetDisplayHandler(u"NOMBRE", [](const QString& AValue) { return AValue.toUpper(); });
    FGrid->show();
    FGrid->SetCurrentRow(1); // ID 2, "Álvaro"
    int changes = 0;
    FGrid->SetRowChangeHandler([&changes] { ++changes; });

    ClickTitle(*FGrid, FQuery->Result()->ColumnIndex(u"NOMBRE"));
    QCOMPARE(changes, 0);
    QCOMPARE(FGrid->CurrentRow(), 2);
    QCOMPARE(FGrid->CurrentField(u"ID")->AsInteger(), 2);
    QCOMPARE(FGrid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(FGrid->selectionModel()->selectedRows().first().row(), 2);
    QCOMPARE(FGrid->model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
    QCOMPARE(FGrid->model()->headerData(1, Qt::Vertical).toString(), QString());
    QCOMPARE(ColumnTextsOf(*FGrid, 3), (QStringList{"", "ALBA", "ÁLVARO", "BEATRIZ", "ZOE"}));

    // Moving on from there reports the record shown below it.
    FGrid->setFocus();
    QTest::keyClick(FGrid.get(), Qt::Key_Down);
    QCOMPARE(changes, 1);
    QCOMPARE(FGrid->CurrentField(u"ID")->AsInteger(), 5);
}

// The grid is not on screen when it opens, where the view's own measuring would read every
// row.
void tst_DataGrid::columnsOpenToTheirContents() {
    TQuery query(dmMain->FDConn);
    query.SetSQL(QStringLiteral("SELECT ID, MOVIL, MOTIVO, NOTA FROM larga ORDER BY ID"));
    FGrid->SetQuery(&query);
    query.Open();
    QCOMPARE(FGrid->model()->rowCount(), 300);
    const QFontMetrics cells(FGrid->font());
    const auto width = [this](int AColumn) { return FGrid->columnWidth(AColumn); };

    const int mobile = cells.horizontalAdvance(LongTexts[0]);
    QVERIFY2(width(1) > mobile, qPrintable(QStringLiteral("%1 for %2").arg(width(1)).arg(mobile)));
    // A text far wider than a column should be is shown elided in a column of sensible width.
    const int reason = cells.horizontalAdvance(LongTexts[1]);
    QVERIFY2(width(2) < reason && width(2) >= 240,
             qPrintable(QStringLiteral("%1 for %2").arg(width(2)).arg(reason)));
    // Only the first rows are measured: a long text further down does not widen its column.
    const int note = cells.horizontalAdvance(LongTexts[2]);
    QVERIFY2(width(3) < note, qPrintable(QStringLiteral("%1 for %2").arg(width(3)).arg(note)));

    // At its content width the grid shows every column without scrolling sideways.
    FGrid->resize(FGrid->ContentWidth(), 300);
    FGrid->show();
    QVERIFY(QTest::qWaitForWindowExposed(FGrid.get()));
    QCOMPARE(FGrid->horizontalScrollBar()->maximum(), 0);
    FGrid->SetQuery(FQuery.get());
}

QTEST_MAIN(tst_DataGrid)
#include "tst_DataGrid.moc"
