// The Agenda tab against a private practice schema: the search by person, reason and date
// text, the 300 newest appointments, the privacy mask of the phone column, and the seen-flag
// toggle with its variants, including an appointment removed by another workstation.

#include "AppFonts.h"
#include "MessageBoxes.h"
#include "NothingSaved.h"
#include "TabTestSupport.h"

#include <QCheckBox>

namespace {

// Newest first: 5 is in the future, 1 is the oldest. Phones hold digits that no other column
// has, so a search could only find them through TELEFONO.
const char* const Appointments = R"sql(
INSERT INTO gm_apuntes (ID, IDAGENDA, FECHA, HORAINI, MININI, HISTORIA, NOMBRE, APP1, APP2,
                        TELEFONO, MOTIVOC, VISTO) VALUES
  (1, 1, '2024-02-28 00:00:00', 9, 5, 12, 'MARTA', 'RUIZ', 'SANZ', '911223344', 'Revisión anual', 'N'),
  (2, 1, '2024-03-04 00:00:00', 10, 30, 13, 'JUAN', 'PÉREZ', 'MORA', '922334455', 'Analítica', 'S'),
  (3, 2, '2024-03-04 00:00:00', 8, 0, 14, 'ANA', 'LÓPEZ', 'RUIZ', '933445566', 'Dolor lumbar', NULL),
  (4, 2, '2024-04-15 00:00:00', 12, 45, 15, 'LUIS', 'GÓMEZ', 'DÍAZ', '944556677', 'Revisión rodilla', ''),
  (5, 1, '2031-01-02 00:00:00', 9, 0, 16, 'ELENA', 'MARTÍN', 'ORTIZ', '955667788', 'Vacuna', 'N');
)sql";

QStringList Ids(const OpenWorkstation& AOpen) {
    return ColumnTexts(AOpen.Find<DataGrid>("dbgAgenda"), QStringLiteral("ID"));
}

void Search(const OpenWorkstation& AOpen, const QString& AText) {
    AOpen.Find<QLineEdit>("edtBuscarCita")->setText(AText);
    AOpen.Click("btnFiltrarCitas");
}

} // namespace

class tst_TabAgenda : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    void layoutAndColumns();
    void search_data();
    void search();
    void newestThreeHundred();
    void privacyMasksPhone();
    void toggleSeen_data();
    void toggleSeen();
    void toggleRemovedAppointment();
};

void tst_TabAgenda::layoutAndColumns() {
    OpenWorkstation open(QString::fromUtf8(Appointments));
    QCOMPARE(open.Find<QWidget>("pnlAgendaTop")->height(), 48);
    QCOMPARE(open.Find<QLabel>("lblFiltroCita")->text(),
             QStringLiteral("Buscar Cita (Paciente / Fecha):"));
    QCOMPARE(open.Find<QPushButton>("btnFiltrarCitas")->text(), QStringLiteral("Filtrar Citas"));
    QCOMPARE(open.Find<QPushButton>("btnMarcarVisto")->text(),
             QStringLiteral("Conmutar Estado VISTO"));
    auto* grid = open.Find<DataGrid>("dbgAgenda");
    QVERIFY(!grid->Result());

    open.Enter("tsAgenda");
    QCOMPARE(Titles(grid), QStringList({"ID", "IDAGENDA", "DIA", "HORA", "HISTORIA", "NOMBRE",
                                        "APP1", "APP2", "TELEFONO", "MOTIVOC", "VISTO"}));
    // The hour is joined by the database, without leading zeros.
    QCOMPARE(ColumnTexts(grid, "HORA"), QStringList({"9:0", "12:45", "10:30", "8:0", "9:5"}));
    QCOMPARE(ColumnTexts(grid, "DIA").first(), QStringLiteral("2031-01-02"));
    QCOMPARE(grid->CurrentRow(), 0);
}

void tst_TabAgenda::search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("empty: every appointment, newest first")
        << "" << QStringList{"5", "4", "2", "3", "1"};
    QTest::newRow("blanks only count as empty") << "  \t " << QStringList{"5", "4", "2", "3", "1"};
    QTest::newRow("given name") << "elena" << QStringList{"5"};
    QTest::newRow("either surname") << "ruiz" << QStringList{"3", "1"};
    QTest::newRow("reason") << "Revisión" << QStringList{"4", "1"};
    QTest::newRow("year and month as the database writes dates")
        << "2024-03" << QStringList{"2", "3"};
    QTest::newRow("trimmed before matching") << "  2024-04 " << QStringList{"4"};
    QTest::newRow("the phone is never searched") << "911223344" << QStringList{};
    QTest::newRow("a quote is only text") << "O'Brien' OR '1'='1" << QStringList{};
}

void tst_TabAgenda::search() {
    QFETCH(QString, text);
    QFETCH(QStringList, ids);

    OpenWorkstation open(QString::fromUtf8(Appointments));
    open.Enter("tsAgenda");
    open.ws.Clock().Advance(9 * 60 * 1000);
    Search(open, text);
    QCOMPARE(Ids(open), ids);
    // The search button counts as activity: nine more minutes stay within the ten allowed.
    open.ws.Clock().Advance(9 * 60 * 1000);
    QVERIFY(!dmMain->IsSessionExpired());
}

void tst_TabAgenda::newestThreeHundred() {
    OpenWorkstation open;
    // 310 appointments one day apart; 1 is the oldest.
    QStringList rows;
    for (int id = 1; id <= 310; ++id)
        rows
            << QStringLiteral("(%1, DATE_ADD('2023-01-01', INTERVAL %1 DAY), 9, 0, 'P%1')").arg(id);
    open.ws.Db().exec(QStringLiteral("INSERT INTO gm_apuntes (ID, FECHA, HORAINI, MININI, NOMBRE) "
                                     "VALUES %1")
                          .arg(rows.join(u',')));
    open.Enter("tsAgenda");
    const QStringList ids = Ids(open);
    QCOMPARE(ids.size(), 300);
    QCOMPARE(ids.first(), QStringLiteral("310"));
    QCOMPARE(ids.last(), QStringLiteral("11"));
}

void tst_TabAgenda::privacyMasksPhone() {
    OpenWorkstation open(QString::fromUtf8(Appointments));
    open.Enter("tsAgenda");
    auto* grid = open.Find<DataGrid>("dbgAgenda");
    const QStringList plain = ColumnTexts(grid, "TELEFONO");
    QCOMPARE(plain.first(), QStringLiteral("955667788"));
    const QStringList names = ColumnTexts(grid, "NOMBRE");

    QTest::mouseClick(open.Find<QCheckBox>("chkPrivacidad"), Qt::LeftButton);
    QStringList masked;
    for (const QString& phone : plain)
        masked << MaskPhone(phone, true);
    QVERIFY(masked.first() != plain.first());
    QCOMPARE(ColumnTexts(grid, "TELEFONO"), masked);
    QCOMPARE(ColumnTexts(grid, "NOMBRE"), names);

    // Every reload attaches the mask again.
    Search(open, "2024");
    QCOMPARE(ColumnTexts(grid, "TELEFONO"),
             QStringList({MaskPhone("944556677", true), MaskPhone("922334455", true),
                          MaskPhone("933445566", true), MaskPhone("911223344", true)}));
    QTest::mouseClick(open.Find<QCheckBox>("chkPrivacidad"), Qt::LeftButton);
    QCOMPARE(ColumnTexts(grid, "TELEFONO").first(), QStringLiteral("944556677"));
}

void tst_TabAgenda::toggleSeen_data() {
    QTest::addColumn<QString>("stored"); // SQL literal
    QTest::addColumn<QString>("written");

    QTest::newRow("S becomes N") << "'S'"
                                 << "N";
    QTest::newRow("lower-case s becomes N") << "'s'"
                                            << "N";
    QTest::newRow("N becomes S") << "'N'"
                                 << "S";
    QTest::newRow("empty becomes S") << "''"
                                     << "S";
    QTest::newRow("NULL becomes S") << "NULL"
                                    << "S";
    QTest::newRow("another letter becomes S") << "'X'"
                                              << "S";
}

// The newest appointment is current; the older one must not change.
void tst_TabAgenda::toggleSeen() {
    QFETCH(QString, stored);
    QFETCH(QString, written);

    OpenWorkstation open(
        QStringLiteral(
            "INSERT INTO gm_apuntes (ID, FECHA, HORAINI, MININI, NOMBRE, VISTO) VALUES "
            "(20, '2024-05-02', 9, 0, 'NUEVA', %1), (10, '2024-05-01', 9, 0, 'VIEJA', 'S')")
            .arg(stored));
    open.Enter("tsAgenda");
    const QStringList auditBefore = open.ws.AuditRows();
    MessageBoxes::TestHook boxes;

    open.Click("btnMarcarVisto");
    QCOMPARE(open.ws.Db().rows("SELECT ID, VISTO, FECMOD IS NOT NULL FROM gm_apuntes ORDER BY ID"),
             QList<QStringList>({{"10", "S", "0"}, {"20", written, "1"}}));
    // Reloaded, first row current again, no message and no audit row.
    auto* grid = open.Find<DataGrid>("dbgAgenda");
    QCOMPARE(ColumnTexts(grid, "VISTO").first(), written);
    QCOMPARE(grid->CurrentRow(), 0);
    QVERIFY(boxes.isEmpty());
    QCOMPARE(open.ws.AuditRows(), auditBefore);
}

// Another workstation removed the appointment after the list was loaded: the update matches
// no row, so the user is told that nothing changed and the list no longer shows it.
void tst_TabAgenda::toggleRemovedAppointment() {
    OpenWorkstation open(QString::fromUtf8(Appointments));
    open.Enter("tsAgenda");
    open.ws.Db().exec("DELETE FROM gm_apuntes WHERE ID = 5");
    const QString before = open.ws.Db().scalar(
        "SELECT GROUP_CONCAT(CONCAT(ID, COALESCE(VISTO, '-'), COALESCE(FECMOD, '-')) ORDER BY ID)"
        " FROM gm_apuntes");
    MessageBoxes::TestHook boxes;

    open.Click("btnMarcarVisto");
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().kind, MessageBoxes::Kind::Warning);
    QCOMPARE(boxes.shown().first().text, NothingSavedText());
    QCOMPARE(Ids(open), QStringList({"4", "2", "3", "1"}));
    QCOMPARE(open.ws.Db().scalar(
                 "SELECT GROUP_CONCAT(CONCAT(ID, COALESCE(VISTO, '-'), COALESCE(FECMOD, '-')) "
                 "ORDER BY ID) FROM gm_apuntes"),
             before);

    // With nothing listed the button does nothing at all.
    open.ws.Db().exec("DELETE FROM gm_apuntes");
    Search(open, "");
    QVERIFY(Ids(open).isEmpty());
    open.Click("btnMarcarVisto");
    QCOMPARE(boxes.shown().size(), 1);
}

QTEST_MAIN(tst_TabAgenda)
#include "tst_TabAgenda.moc"
