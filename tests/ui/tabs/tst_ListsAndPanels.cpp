// What every list of the main window does alike: sorting by a column title without running
// anything, Enter in a search box running that tab's search, dividers between a list and its
// panel that stay where the user put them, and one look for every grid.

#include "AppFonts.h"
#include "MessageBoxes.h"
#include "TabTestSupport.h"
#include "WorkstationContext.h"

#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QSplitter>

namespace {

// Every list has a row that a search for "NADA-COINCIDE" does not find; patient 100 is the
// first listed and has the visit, and the patient numbers are in a different order as text.
const char* const Practice = R"sql(
INSERT INTO gm_pacientes (HISTORIA, APPNOM, NOMBRE, DNI, TELEFONO) VALUES
  (2, 'ZAPATA, EVA', 'EVA', '11111111H', '911000002'),
  (10, 'ALONSO, JUAN', 'JUAN', '22222222J', '911000010'),
  (100, 'MÉNDEZ, LUZ', 'LUZ', '33333333P', '911000100');
INSERT INTO gm_visitas (ID, HISTORIA, FECHA, MEDICO, VISTO, MOTIVOC) VALUES
  (1, 100, '2024-01-02 10:00:00', 7, 'S', 'Revisión'),
  (2, 100, '2024-01-03 10:00:00', 7, 'S', 'Control');
INSERT INTO gm_resultados (ID, VISITA, MEDICO, PARRAFO, FECHA, ACTIVO, MEMO) VALUES
  (1, 2, 7, 1, '2024-01-03 10:00:00', 'S', 'uno'), (2, 2, 7, 2, '2024-01-03 10:00:00', 'S', 'dos');
INSERT INTO gm_apuntes (ID, FECHA, HORAINI, MININI, NOMBRE) VALUES (1, '2024-02-01', 9, 0, 'EVA');
INSERT INTO gl_tabla (FECHA, IP, IP4, USUARIO, ACCION, PC, COMENTARIO) VALUES
  ('2024-01-01 08:00:00', 0, '10.0.0.1', 7, 7, 'PC-CONSULTA1', 'HIST=2 PACIENTE=ZAPATA, EVA');
INSERT INTO gm_fracab (ID, IDEMPRESA, SERIE, FACTURA, FECHA, BIMP1, IRPFIMP, IMPORTE) VALUES
  (1, 1, 'A', 100, '2024-03-01', 100.00, 15.00, 85.00),
  (2, 1, 'A', 101, '2024-03-02', 50.00, 0.00, 50.00);
INSERT INTO gm_fralin (ID, IDFRA, CODSER, OBS, CANT, PVP, IDMEDICO) VALUES
  (11, 1, 'C01', 'Consulta', 1.00, 60.00, 7), (21, 2, 'C01', 'Consulta', 1.00, 50.00, 7);
)sql";

QString Hex(const QByteArray& ABytes) {
    return ABytes.isEmpty() ? QStringLiteral("''")
                            : QStringLiteral("X'%1'").arg(QString::fromLatin1(ABytes.toHex()));
}

QByteArray Bitmap(QSize ASize) {
    QImage picture(ASize, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

// Documents whose captions and pictures differ as much as they can: a very long file name, a
// wide and a tall picture, and a content that shows no picture at all.
QString Documents() {
    return QStringLiteral(
               "INSERT INTO gd_documentos (ID, DOCUMENTO, ORIGEN, ARCHIVO, DESCRIPCION, FECHA, "
               "TIPO, IDTIPO1) VALUES "
               "(1, %1, 'Archivo', 'a.bmp', 'Ancha', NOW(), 'VIS', 2),"
               "(2, %2, 'Archivo', '%3.bmp', 'Alta', NOW(), 'VIS', 10),"
               "(3, X'255044462D312E340A25', 'Archivo', 'informe.pdf', 'PDF', NOW(), 'VIS', 100)")
        .arg(Hex(Bitmap({900, 30})), Hex(Bitmap({30, 900})), QString(240, u'x'));
}

QList<qint32> Historias(const DataGrid* AGrid) {
    QList<qint32> numbers;
    for (const QString& text : ColumnTexts(AGrid, QStringLiteral("HISTORIA")))
        numbers << text.toInt();
    return numbers;
}

void ClickTitle(DataGrid* AGrid, const QString& AColumn) {
    QHeaderView* titles = AGrid->horizontalHeader();
    const int section = Titles(AGrid).indexOf(AColumn);
    QVERIFY2(section >= 0, qPrintable(AColumn));
    const QPoint centre(titles->sectionViewportPosition(section) + titles->sectionSize(section) / 2,
                        titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, centre);
}

// Drags the divider by ADistance pixels, as the user does with the mouse.
void DragDivider(QSplitter* ASplitter, int ADistance) {
    QWidget* handle = ASplitter->handle(1);
    const QPoint from = handle->rect().center();
    const QPoint to = ASplitter->orientation() == Qt::Horizontal ? from + QPoint(ADistance, 0)
                                                                 : from + QPoint(0, ADistance);
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    QTest::mouseMove(handle, to);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
}

// A grid's look, all that the user sees of it besides its rows.
QString Look(const DataGrid* AGrid) {
    QStringList look{AGrid->font().toString(), AGrid->horizontalHeader()->font().toString(),
                     AGrid->verticalHeader()->font().toString()};
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::Highlight,
                                         QPalette::HighlightedText, QPalette::Button})
            look << AGrid->palette().color(group, role).name();
    look << QString::number(AGrid->showGrid()) << QString::number(int(AGrid->gridStyle()))
         << QString::number(AGrid->selectionBehavior()) << QString::number(AGrid->selectionMode())
         << QString::number(AGrid->alternatingRowColors())
         << QString::number(AGrid->verticalHeader()->defaultSectionSize())
         << QString::number(AGrid->verticalHeader()->isHidden())
         << QString::number(int(AGrid->horizontalHeader()->defaultAlignment()))
         << AGrid->styleSheet();
    return look.join(u'|');
}

} // namespace

class tst_ListsAndPanels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    void sortKeepsPatientAndRecord();
    void enterRunsTheSearch_data();
    void enterRunsTheSearch();
    void dividerStaysWhereTheUserLeftIt_data();
    void dividerStaysWhereTheUserLeftIt();
    void documentsDividerIgnoresTheDocument();
    void everyGridLooksAlike();
};

// Sorting the patients by number orders them as numbers, keeps the current patient, and runs
// nothing: no statement, no row change (the record keeps an unsaved edit), and the masks
// still show each row's own number. A new search comes in the statement's order.
void tst_ListsAndPanels::sortKeepsPatientAndRecord() {
    WorkstationOptions privacy;
    privacy.PrivacyMaskDefault = true;
    OpenWorkstation open(QString::fromUtf8(Practice), privacy);
    auto* grid = open.Find<DataGrid>("dbgPacientes");
    QCOMPARE(Historias(grid), (QList<qint32>{100, 10, 2}));
    grid->SetCurrentRow(1);
    open.Find<QLineEdit>("edtNombre")->setText(QStringLiteral("SIN GUARDAR"));
    auto* context = open.frm->findChild<WorkstationContext*>();
    QSignalSpy opens(grid->Query(), &TQuery::AfterOpen);
    QSignalSpy patientChanges(context, &WorkstationContext::CurrentPatientChanged);

    ClickTitle(grid, QStringLiteral("HISTORIA"));
    QCOMPARE(Historias(grid), (QList<qint32>{2, 10, 100}));
    QCOMPARE(grid->CurrentField(u"HISTORIA")->AsInteger(), 10);
    QCOMPARE(grid->CurrentRow(), 1);
    QCOMPARE(ColumnTexts(grid, QStringLiteral("DNI")),
             (QStringList{WorkstationContext::DNIGetText(QStringLiteral("11111111H")),
                          WorkstationContext::DNIGetText(QStringLiteral("22222222J")),
                          WorkstationContext::DNIGetText(QStringLiteral("33333333P"))}));
    QVERIFY(ColumnTexts(grid, QStringLiteral("DNI")).first() != QStringLiteral("11111111H"));

    ClickTitle(grid, QStringLiteral("APPNOM"));
    QCOMPARE(Historias(grid), (QList<qint32>{10, 100, 2}));
    ClickTitle(grid, QStringLiteral("APPNOM"));
    QCOMPARE(Historias(grid), (QList<qint32>{2, 100, 10}));
    QCOMPARE(grid->CurrentField(u"HISTORIA")->AsInteger(), 10);

    QCOMPARE(opens.size(), 0);
    QCOMPARE(patientChanges.size(), 0);
    QCOMPARE(context->CurrentHistoria(), 10);
    QCOMPARE(open.Find<QLineEdit>("edtNombre")->text(), QStringLiteral("SIN GUARDAR"));

    open.Click("btnBuscarPaciente");
    QCOMPARE(Historias(grid), (QList<qint32>{100, 10, 2}));
    QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), -1);
}

void tst_ListsAndPanels::enterRunsTheSearch_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("patients, Ctrl+Return")
        << "tsPacientes"
        << "edtBuscarPaciente"
        << "dbgPacientes" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("visits, Return")
        << "tsHistoria"
        << "edtBuscarVisita"
        << "dbgVisitas" << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("appointments, keypad Enter")
        << "tsAgenda"
        << "edtBuscarCita"
        << "dbgAgenda" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("documents, Shift+Return")
        << "tsDocumentos"
        << "edtBuscarDoc"
        << "dbgDocumentos" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("audit log, Return")
        << "tsAuditoria"
        << "edtBuscarAuditoria"
        << "dbgAuditoria" << int(Qt::Key_Return) << Qt::KeyboardModifiers();
}

// Enter runs the search button's handler: the list runs once with the box's text, and the
// user's activity restarts the inactivity period, as the button does.
void tst_ListsAndPanels::enterRunsTheSearch() {
    QFETCH(QString, tab);
    QFETCH(QString, box);
    QFETCH(QString, grid);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    OpenWorkstation open(QString::fromUtf8(Practice) + Documents());
    open.Enter(qPrintable(tab));
    auto* list = open.Find<DataGrid>(qPrintable(grid));
    QVERIFY(list->model()->rowCount() > 0);
    auto* edit = open.Find<QLineEdit>(qPrintable(box));
    edit->setText(QStringLiteral("NADA-COINCIDE"));
    QSignalSpy opens(list->Query(), &TQuery::AfterOpen);
    open.ws.Clock().Advance(9 * 60'000);

    QTest::keyClick(edit, Qt::Key(key), modifiers);
    QCOMPARE(opens.size(), 1);
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(edit->text(), QStringLiteral("NADA-COINCIDE"));
    open.ws.Clock().Advance(2 * 60'000);
    QVERIFY(!dmMain->IsSessionExpired());

    // Any other key is the box's.
    QTest::keyClick(edit, Qt::Key_A);
    QCOMPARE(edit->text(), QStringLiteral("NADA-COINCIDEa"));
    QCOMPARE(opens.size(), 1);
}

void tst_ListsAndPanels::dividerStaysWhereTheUserLeftIt_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("splitter");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("designed"); // the size of the side that keeps its size
    QTest::addColumn<int>("drag");
    QTest::addColumn<QString>("search"); // the tab's search button, if it has one

    QTest::newRow("patients and record") << "tsPacientes"
                                         << "splPacientes"
                                         << "dbgPacientes" << 582 << -90 << "btnBuscarPaciente";
    QTest::newRow("visits and notes") << "tsHistoria"
                                      << "splVisitas"
                                      << "dbgVisitas" << 320 << -80 << "btnFiltrarVisitas";
    QTest::newRow("sections and editor") << "tsHistoria"
                                         << "splResultados"
                                         << "dbgResultados" << 220 << 60 << "btnFiltrarVisitas";
    QTest::newRow("documents and viewer") << "tsDocumentos"
                                          << "splDocumentos"
                                          << "dbgDocumentos" << 650 << -120 << "btnFiltrarDocs";
    QTest::newRow("invoices and lines") << "tsFacturacion"
                                        << "splFacturas"
                                        << "dbgFacturas" << 680 << 70 << "";
}

// The divider starts at the designed size and moves only when the user drags it: a reload,
// a new current row, a tab change and a lock with a new sign-in leave it where it was.
void tst_ListsAndPanels::dividerStaysWhereTheUserLeftIt() {
    QFETCH(QString, tab);
    QFETCH(QString, splitter);
    QFETCH(QString, grid);
    QFETCH(int, designed);
    QFETCH(int, drag);
    QFETCH(QString, search);

    OpenWorkstation open(QString::fromUtf8(Practice) + Documents());
    open.frm->resize(1240, 760);
    open.Enter(qPrintable(tab));
    auto* divider = open.Find<QSplitter>(qPrintable(splitter));
    QVERIFY(!divider->childrenCollapsible());
    QVERIFY(divider->sizes().contains(designed));

    DragDivider(divider, drag);
    const QList<int> placed = divider->sizes();
    QVERIFY2(!placed.contains(designed),
             qPrintable(QStringLiteral("%1 %2").arg(placed.value(0)).arg(placed.value(1))));

    auto* list = open.Find<DataGrid>(qPrintable(grid));
    list->SetCurrentRow(1);
    QCOMPARE(divider->sizes(), placed);
    if (!search.isEmpty()) {
        open.Click(qPrintable(search));
        QCOMPARE(divider->sizes(), placed);
    }
    open.Enter(qPrintable(tab)); // away and back: most tabs reload on entry
    QCOMPARE(divider->sizes(), placed);

    SignInAtNextLogin(9);
    open.Click("btnBloquearSesion");
    QVERIFY(open.frm->isVisible());
    QCOMPARE(divider->sizes(), placed);
}

// Moving from document to document changes the viewer's caption and picture; the divider
// stays at the list's width.
void tst_ListsAndPanels::documentsDividerIgnoresTheDocument() {
    OpenWorkstation open(QString::fromUtf8(Practice) + Documents());
    open.frm->resize(1240, 760);
    open.Enter("tsDocumentos");
    auto* grid = open.Find<DataGrid>("dbgDocumentos");
    auto* divider = open.Find<QSplitter>("splDocumentos");
    QApplication::processEvents(); // where the list opens wider for its columns
    const QList<int> sizes = divider->sizes();
    const int width = grid->width();
    QVERIFY2(width >= 650, qPrintable(QString::number(width)));
    QStringList captions;
    for (int row : {1, 2, 0, 1}) {
        grid->SetCurrentRow(row);
        QApplication::processEvents();
        captions << open.Find<QLabel>("lblInfoVisorDoc")->text();
        QCOMPARE(divider->sizes(), sizes);
        QCOMPARE(grid->width(), width);
    }
    QVERIFY2(captions[0].size() > 240, qPrintable(captions[0]));
}

// One font, title row, row lines and selection look for every grid; only the titles are bold.
void tst_ListsAndPanels::everyGridLooksAlike() {
    OpenWorkstation open(QString::fromUtf8(Practice));
    for (const char* tab :
         {"tsHistoria", "tsAgenda", "tsDocumentos", "tsFacturacion", "tsAuditoria", "tsPacientes"})
        open.Enter(tab);
    const QList<DataGrid*> grids = open.frm->findChildren<DataGrid*>();
    QCOMPARE(grids.size(), 9);
    auto* patients = open.Find<DataGrid>("dbgPacientes");
    QVERIFY(!patients->font().bold());
    QVERIFY(patients->horizontalHeader()->font().bold());
    QCOMPARE(patients->horizontalHeader()->font().pixelSize(), 13);
    for (const DataGrid* grid : grids)
        QCOMPARE(grid->objectName() + u' ' + Look(grid),
                 grid->objectName() + u' ' + Look(patients));
}

QTEST_MAIN(tst_ListsAndPanels)
#include "tst_ListsAndPanels.moc"
