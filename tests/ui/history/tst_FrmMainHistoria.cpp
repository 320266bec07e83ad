// The clinical history tab against a private practice schema, driven as the user drives it:
// the current patient is chosen by clicking its row in the Patients tab's list, the tab is
// entered through the tab bar, and what the tab wrote is read back from the database.

#include "AppFonts.h"
#include "HistoryDesk.h"
#include "NothingSaved.h"
#include "RowStoredMeanwhile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

namespace {

const QString RtfNotes = QStringLiteral(
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Paciente estable\\par Control en "
    "2 semanas}");

} // namespace

class tst_FrmMainHistoria : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    void sectionKindsList();
    void visitList_data();
    void visitList();
    void listKeepsTheHighest250();
    void notesAndSectionsAsText();
    void newRowsPractitionerKey_data();
    void newRowsPractitionerKey();
    void newVisitNeedsPatient();
    void newRowWhileAnotherWorkstationTakesItsKey_data();
    void newRowWhileAnotherWorkstationTakesItsKey();
    void sectionUpdateOrInsert_data();
    void sectionUpdateOrInsert();
    void sectionOfAnyKind_data();
    void sectionOfAnyKind();
    void auditNamesPatientsTabPatient();
    void openFromPatientsTab_data();
    void openFromPatientsTab();
    void openFromPatientsTabEndsAtError_data();
    void openFromPatientsTabEndsAtError();
    void saveOfRemovedRecord_data();
    void saveOfRemovedRecord();
};

// Lists exactly the kinds the statement gives, names without their surrounding blanks: the
// statement leaves out keys not above 0 and NULL or space-only names, but keeps a name of a
// tab or a line break, which is then listed by its key alone. The list is rebuilt at every show, and emptied when the connection is closed.
void tst_FrmMainHistoria::sectionKindsList() {
    HistoryDesk desk;
    auto* kinds = desk.Get<QComboBox>("cmbParrafoSeccion");
    QCOMPARE(kinds->count(), 0);
    desk.Show();
    const QString listed = QStringLiteral("1=[1] ANAMNESIS|2=[2] EXPLORACIÓN|4=[4] |5=[5] "
                                          "DIAGNÓSTICO|6=[6] PLAN|8=[8] ");
    QCOMPARE(desk.SectionKinds(), listed);
    QCOMPARE(kinds->currentIndex(), 0);
    QVERIFY(!kinds->isEditable());

    desk.Frm().hide();
    desk.Db().exec(QStringLiteral("UPDATE gm_parrafos SET NOMBRE = 'ALTA' WHERE ID = 3"));
    desk.Show();
    QCOMPARE(desk.SectionKinds(),
             QString(listed).replace(QStringLiteral("|4="), QStringLiteral("|3=[3] ALTA|4=")));

    // Closed connection: no list of kinds, and entering the tab runs nothing (no error).
    desk.Frm().hide();
    dmMain->FDConn.Close();
    desk.Show();
    QCOMPARE(kinds->count(), 0);
    desk.OpenTab(1);
    QVERIFY(desk.Boxes().isEmpty());
}

void tst_FrmMainHistoria::visitList_data() {
    QTest::addColumn<qint32>("patient"); // 0: no patient at all
    QTest::addColumn<bool>("onlyPatient");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("visits");

    QTest::newRow("filter on, patient 101") << 101 << true << "" << QStringList{"3", "1"};
    QTest::newRow("filter off, patient 101")
        << 101 << false << "" << QStringList{"4", "3", "2", "1"};
    QTest::newRow("filter on, no current patient")
        << 0 << true << "" << QStringList{"4", "3", "2", "1"};
    QTest::newRow("filter off, no current patient")
        << 0 << false << "" << QStringList{"4", "3", "2", "1"};
    QTest::newRow("practitioner's name within the patient")
        << 101 << true << "LUIS ORTEGA" << QStringList{"3"};
    QTest::newRow("practitioner's name, all patients")
        << 101 << false << "ortega" << QStringList{"3", "2"};
    QTest::newRow("reason, any case") << 101 << false << "lumbar" << QStringList{"1"};
    QTest::newRow("patient's name") << 102 << false << "RUIZ" << QStringList{"4", "2"};
    QTest::newRow("blank search is no search") << 102 << true << "   " << QStringList{"4", "2"};
    QTest::newRow("nothing matches") << 101 << true << "RUIZ" << QStringList{};
}

// The list follows the check box and the search text; its first row becomes the current visit,
// and an empty list leaves no current visit and empty editors.
void tst_FrmMainHistoria::visitList() {
    QFETCH(qint32, patient);
    QFETCH(bool, onlyPatient);
    QFETCH(QString, search);
    QFETCH(QStringList, visits);

    HistoryDesk desk;
    if (patient == 0)
        desk.Db().exec(QStringLiteral("DELETE FROM gm_pacientes"));
    desk.Show();
    if (patient != 0)
        desk.ChoosePatient(patient);
    desk.OpenTab(1);
    // Entering the tab ran the list: its first visit is in the editors.
    QVERIFY(!desk.Get<QLineEdit>("edtMotivoVisita")->text().isEmpty());

    auto* only = desk.Get<QCheckBox>("chkSoloPacienteActualVis");
    QVERIFY(only->isChecked());
    if (!onlyPatient)
        QTest::mouseClick(only, Qt::LeftButton);
    QCOMPARE(only->isChecked(), onlyPatient);
    desk.SetSearch(search);
    desk.Click("btnFiltrarVisitas");

    QCOMPARE(desk.Column("dbgVisitas"), visits);
    const QStringList titles = {"ID",          "HISTORIA", "PACIENTE", "FECHA",
                                "FACULTATIVO", "MOTIVOC",  "VISTO"};
    auto* grid = desk.Get<DataGrid>("dbgVisitas");
    for (int column = 0; column < titles.size(); ++column)
        QCOMPARE(grid->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);

    const QMap<QString, QString> reasons = {{"1", "DOLOR LUMBAR"},
                                            {"2", "REVISIÓN ANUAL"},
                                            {"3", "CEFALEA TENSIONAL"},
                                            {"4", "CONTROL TENSIÓN"}};
    auto* reason = desk.Get<QLineEdit>("edtMotivoVisita");
    if (!visits.isEmpty()) {
        QCOMPARE(reason->text(), reasons[visits.first()]);
        return;
    }
    QCOMPARE(reason->text(), QString());
    QCOMPARE(desk.Get<QPlainTextEdit>("memObsVisita")->toPlainText(), QString());
    QCOMPARE(desk.Get<QPlainTextEdit>("memResultadoTexto")->toPlainText(), QString());
    QCOMPARE(desk.Get<DataGrid>("dbgResultados")->model()->rowCount(), 0);
    // The section kind chosen for visit 3 (its first section, kind 2) stays chosen.
    QCOMPARE(desk.Get<QComboBox>("cmbParrafoSeccion")->currentData().toInt(), 2);

    // Without a current visit the visit save does nothing and the section save warns.
    const QString before = desk.Scalar(QStringLiteral("SELECT COUNT(*) FROM gl_tabla"));
    desk.Click("btnGuardarVisita");
    QVERIFY(desk.Boxes().isEmpty());
    desk.Click("btnGuardarResultado");
    QCOMPARE(desk.Boxes().shown().size(), 1);
    QCOMPARE(desk.Boxes().shown()[0].kind, MessageBoxes::Kind::Warning);
    QCOMPARE(desk.Boxes().shown()[0].text,
             QStringLiteral("Seleccione una visita activa y una sección clínica."));
    QCOMPARE(desk.Scalar(QStringLiteral("SELECT COUNT(*) FROM gl_tabla")), before);
    QCOMPARE(desk.Scalar(QStringLiteral("SELECT COUNT(*) FROM gm_resultados")),
             QStringLiteral("4"));
}

void tst_FrmMainHistoria::listKeepsTheHighest250() {
    HistoryDesk desk;
    QStringList values;
    for (int id = 100; id < 360; ++id)
        values << QStringLiteral("(%1, 101, NOW(), 7, 'S', 'SERIE')").arg(id);
    desk.Db().exec(QStringLiteral("INSERT INTO gm_visitas (ID, HISTORIA, FECHA, MEDICO, VISTO, "
                                  "MOTIVOC) VALUES ") +
                   values.join(u',') + u';');
    desk.Show();
    desk.ChoosePatient(101);
    desk.OpenTab(1);

    const QStringList visits = desk.Column("dbgVisitas");
    QCOMPARE(visits.size(), 250);
    QCOMPARE(visits.first(), QStringLiteral("359"));
    QCOMPARE(visits.last(), QStringLiteral("110"));
}

// RTF notes and sections are shown as plain text, and what is saved is that text with CR LF
// line breaks, replacing the RTF; the reason is saved trimmed.
void tst_FrmMainHistoria::notesAndSectionsAsText() {
    HistoryDesk desk;
    desk.Db().exec(QStringLiteral("UPDATE gm_visitas SET OBS = '%1' WHERE ID = 3;"
                                  "UPDATE gm_resultados SET MEMO = '%1' WHERE ID = 10")
                       .arg(QString(RtfNotes).replace(u'\\', QStringLiteral("\\\\"))));
    desk.Show();
    desk.ChoosePatient(101);
    desk.OpenTab(1);

    QCOMPARE(desk.Get<QLineEdit>("edtMotivoVisita")->text(), QStringLiteral("CEFALEA TENSIONAL"));
    QCOMPARE(desk.Get<QPlainTextEdit>("memObsVisita")->toPlainText(),
             QStringLiteral("Paciente estable\nControl en 2 semanas"));
    QCOMPARE(desk.Get<QPlainTextEdit>("memResultadoTexto")->toPlainText(),
             QStringLiteral("Paciente estable\nControl en 2 semanas"));
    QCOMPARE(desk.Column("dbgResultados"), (QStringList{"10", "11"}));

    auto* reason = desk.Get<QLineEdit>("edtMotivoVisita");
    reason->setFocus();
    TypeText(reason, QStringLiteral("  "));
    desk.AppendLine("memObsVisita", QStringLiteral("Sin signos de alarma"));
    desk.Click("btnGuardarVisita");
    QCOMPARE(desk.Boxes().shown().size(), 1);
    QCOMPARE(desk.Boxes().shown()[0].kind, MessageBoxes::Kind::Information);
    QCOMPARE(desk.Boxes().shown()[0].text,
             QStringLiteral("Evolución clínica de la visita actualizada y auditada."));
    QCOMPARE(desk.Scalar(QStringLiteral("SELECT HEX(OBS) FROM gm_visitas WHERE ID = 3")),
             Hex("Paciente estable\r\nControl en 2 semanas\r\nSin signos de alarma"));
    QCOMPARE(desk.Scalar(QStringLiteral("SELECT CONCAT(MOTIVOC, '|', USRMOD, '|', FECMOD IS NOT "
                                        "NULL) FROM gm_visitas WHERE ID = 3")),
             QStringLiteral("CEFALEA TENSIONAL|7|1"));

    desk.AppendLine("memResultadoTexto", QStringLiteral("Fondo de ojo normal"));
    desk.Click("btnGuardarResultado");
    QCOMPARE(desk.Boxes().shown().size(), 1);
    QCOMPARE(desk.Scalar(QStringLiteral("SELECT HEX(MEMO) FROM gm_resultados WHERE ID = 10")),
             Hex("Paciente estable\r\nControl en 2 semanas\r\nFondo de ojo normal"));
    // Shown again as lines, not as doubled breaks.
    QCOMPARE(desk.Get<QPlainTextEdit>("memResultadoTexto")->toPlainText(),
             QStringLiteral("Paciente estable\nControl en 2 semanas\nFondo de ojo normal"));
    QCOMPARE(desk.Ws().AuditRows(), (QStringList{"7|8|HIST=101 VISITA=3 MOD_EVOLUCION",
                                                 "7|6|HIST=101 VISITA=3 SECCION=2 GUARDADA"}));
}

void tst_FrmMainHistoria::newRowsPractitionerKey_data() {
    QTest::addColumn<qint32>("doctor");
    QTest::addColumn<qint32>("newRowKey");
    QTest::newRow("practitioner") << 9 << 9;
    QTest::newRow("administrator") << -1 << 3;
}

// New visits and sections record the practitioner, or 3 for the administrator; the visit save
// records who signed in, -1 for the administrator.
void tst_FrmMainHistoria::newRowsPractitionerKey() {
    QFETCH(qint32, doctor);
    QFETCH(qint32, newRowKey);

    HistoryDesk desk(doctor);
    desk.Show();
    desk.ChoosePatient(102);
    desk.OpenTab(1);
    TypeText(desk.Get<QLineEdit>("edtMotivoVisita"), QStringLiteral(" OTRO MOTIVO"));
    desk.Click("btnNuevaVisita");

    QCOMPARE(desk.Scalar(QStringLiteral(
                 "SELECT CONCAT_WS('|', HISTORIA, MEDICO, SEGURO, TARIFA, VISTO, MOTIVOC, "
                 "HEX(OBS), USRINS, FECHA IS NOT NULL, FECINS IS NOT NULL, USRMOD IS NULL) "
                 "FROM gm_visitas WHERE ID = 5")),
             QStringLiteral("102|%1|1|0|S|CONSULTA EN CLÍNICA||%1|1|1|1").arg(newRowKey));
    QCOMPARE(desk.Column("dbgVisitas"), (QStringList{"5", "4", "2"}));
    QCOMPARE(desk.Get<QLineEdit>("edtMotivoVisita")->text(), QStringLiteral("CONSULTA EN CLÍNICA"));
    QCOMPARE(desk.Get<QPlainTextEdit>("memObsVisita")->toPlainText(), QString());
    QCOMPARE(desk.Get<DataGrid>("dbgResultados")->model()->rowCount(), 0);
    QVERIFY(desk.Boxes().isEmpty());

    desk.AppendLine("memObsVisita", QStringLiteral("Primera visita"));
    desk.Click("btnGuardarVisita");
    QCOMPARE(desk.Scalar(QStringLiteral("SELECT USRMOD FROM gm_visitas WHERE ID = 5")),
             QString::number(doctor));
    desk.ChooseSectionKind(6);
    TypeText(desk.Get<QPlainTextEdit>("memResultadoTexto"), QStringLiteral("Control"));
    desk.Click("btnGuardarResultado");
    QCOMPARE(desk.Scalar(QStringLiteral("SELECT CONCAT_WS('|', ID, VISITA, MEDICO, PARRAFO, "
                                        "ACTIVO, MEMO, FECHA IS NOT NULL) FROM gm_resultados "
                                        "WHERE VISITA = 5")),
             QStringLiteral("22|5|%1|6|S|Control|1").arg(newRowKey));
    QCOMPARE(desk.Column("dbgResultados"), QStringList{"22"});
    QCOMPARE(
        desk.Ws().AuditRows(),
        (QStringList{QStringLiteral("%1|8|HIST=102 VISITA=5 NUEVA_VISITA").arg(doctor),
                     QStringLiteral("%1|8|HIST=102 VISITA=5 MOD_EVOLUCION").arg(doctor),
                     QStringLiteral("%1|6|HIST=102 VISITA=5 SECCION=6 GUARDADA").arg(doctor)}));
}

void tst_FrmMainHistoria::newVisitNeedsPatient() {
    HistoryDesk desk;
    desk.Db().exec(QStringLiteral("DELETE FROM gm_pacientes"));
    desk.Show();
    desk.OpenTab(1);
    desk.Click("btnNuevaVisita");
    QCOMPARE(desk.Boxes().shown().size(), 1);
    QCOMPARE(desk.Boxes().shown()[0].kind, MessageBoxes::Kind::Warning);
    QCOMPARE(desk.Boxes().shown()[0].text,
             QStringLiteral("Seleccione primero un paciente en la pestaña de Pacientes."));
    QCOMPARE(desk.Scalar(QStringLiteral("SELECT COUNT(*) FROM gm_visitas")), QStringLiteral("4"));
    QVERIFY(desk.Ws().AuditRows().isEmpty());
}

void tst_FrmMainHistoria::newRowWhileAnotherWorkstationTakesItsKey_data() {
    QTest::addColumn<qint32>("patient");
    QTest::addColumn<int>("kind"); // section kind chosen, 0 for none
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("other");  // what the other workstation stores meanwhile
    QTest::addColumn<QString>("ours");   // our new row, as stored
    QTest::addColumn<QString>("stored"); // ours's one row
    QTest::addColumn<QString>("audit");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("visit") << 102 << 0 << "btnNuevaVisita"
                           << "INSERT INTO gm_visitas (ID, HISTORIA, MOTIVOC) VALUES (5, 101, "
                              "'OTRO PUESTO')"
                           << "SELECT CONCAT_WS('|', ID, HISTORIA, MOTIVOC) FROM gm_visitas "
                              "WHERE ID > 4 AND MOTIVOC <> 'OTRO PUESTO'"
                           << "6|102|CONSULTA EN CLÍNICA"
                           << "7|8|HIST=102 VISITA=6 NUEVA_VISITA"
                           << "dbgVisitas" << QStringList{"6", "4", "2"};
    QTest::newRow("section") << 101 << 5 << "btnGuardarResultado"
                             << "INSERT INTO gm_resultados (ID, VISITA, PARRAFO, MEMO) VALUES "
                                "(22, 1, 2, 'OTRO PUESTO')"
                             << "SELECT CONCAT_WS('|', ID, VISITA, PARRAFO, MEMO) FROM "
                                "gm_resultados WHERE ID > 21 AND MEMO <> 'OTRO PUESTO'"
                             << "23|3|5|Exploración normal"
                             << "7|6|HIST=101 VISITA=3 SECCION=5 GUARDADA"
                             << "dbgResultados" << QStringList{"10", "11", "23"};
}

// Another workstation stores the very key this one is about to insert: the row is stored under
// the next key, the user sees nothing of it, and the audit row names the key stored.
void tst_FrmMainHistoria::newRowWhileAnotherWorkstationTakesItsKey() {
    QFETCH(qint32, patient);
    QFETCH(int, kind);
    QFETCH(QString, button);
    QFETCH(QString, other);
    QFETCH(QString, ours);
    QFETCH(QString, stored);
    QFETCH(QString, audit);
    QFETCH(QString, grid);
    QFETCH(QStringList, listed);

    HistoryDesk desk;
    desk.Show();
    desk.ChoosePatient(patient);
    desk.OpenTab(1);
    if (kind > 0)
        desk.ChooseSectionKind(kind);
    testsupport::RowStoredMeanwhile otherWorkstation(desk.Db(), other);
    desk.Click(qPrintable(button));

    QVERIFY(otherWorkstation.Committed());
    QVERIFY2(desk.Boxes().isEmpty(), qPrintable(desk.Boxes().shown().value(0).text));
    QCOMPARE(desk.Db().rows(ours), QList<QStringList>{{stored}});
    QCOMPARE(desk.Ws().AuditRows(), QStringList{audit});
    QCOMPARE(desk.Column(qPrintable(grid)), listed);
}

void tst_FrmMainHistoria::sectionUpdateOrInsert_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sections"); // ID:PARRAFO:MEMO of visit 3 after the save
    QTest::newRow("row of kind 2, kind 2 chosen: that row is updated")
        << 2 << "10:2:Exploración normal. Pupilas normales|11:5:Cefalea tensional";
    QTest::newRow("row of kind 2, kind 5 chosen: a new kind 5 row")
        << 5
        << "10:2:Exploración normal|11:5:Cefalea tensional|22:5:Exploración normal. Pupilas "
           "normales";
}

void tst_FrmMainHistoria::sectionUpdateOrInsert() {
    QFETCH(int, kind);
    QFETCH(QString, sections);

    HistoryDesk desk;
    desk.Show();
    desk.ChoosePatient(101);
    desk.OpenTab(1);
    QCOMPARE(desk.Get<QComboBox>("cmbParrafoSeccion")->currentData().toInt(), 2);
    QCOMPARE(desk.Get<QPlainTextEdit>("memResultadoTexto")->toPlainText(),
             QStringLiteral("Exploración normal"));

    auto* memo = desk.Get<QPlainTextEdit>("memResultadoTexto");
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    TypeText(memo, QStringLiteral(". Pupilas normales"));
    desk.ChooseSectionKind(kind);
    desk.Click("btnGuardarResultado");

    QCOMPARE(desk.Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', ID, PARRAFO, MEMO) "
                                        "ORDER BY ID SEPARATOR '|') FROM gm_resultados WHERE "
                                        "VISITA = 3")),
             sections);
    QCOMPARE(desk.Ws().AuditRows(),
             QStringList{QStringLiteral("7|6|HIST=101 VISITA=3 SECCION=%1 GUARDADA").arg(kind)});
    QVERIFY(desk.Boxes().isEmpty());
    // The editor follows the first section of the visit, not necessarily the one saved.
    QCOMPARE(desk.Get<DataGrid>("dbgResultados")->CurrentRow(), 0);
    QCOMPARE(memo->toPlainText(), sections.section(u'|', 0, 0).section(u':', 2));
    QCOMPARE(desk.Get<QComboBox>("cmbParrafoSeccion")->currentData().toInt(), 2);
}

void tst_FrmMainHistoria::sectionOfAnyKind_data() {
    QTest::addColumn<int>("kind"); // of section 21
    QTest::addColumn<bool>("listed");
    QTest::newRow("named by a tab") << 4 << true;
    QTest::newRow("named by a line break") << 8 << true;
    QTest::newRow("named by spaces only") << 7 << false;
    QTest::newRow("NULL name") << 3 << false;
    QTest::newRow("key not above 0") << 0 << false;
}

// A section of a listed kind selects its kind, and saving it updates it. A section whose kind
// is not listed leaves the list on the kind chosen before (6, from section 20), and saving it
// adds a section of that kind.
void tst_FrmMainHistoria::sectionOfAnyKind() {
    QFETCH(int, kind);
    QFETCH(bool, listed);

    HistoryDesk desk;
    desk.Db().exec(QStringLiteral("UPDATE gm_resultados SET PARRAFO = %1 WHERE ID = 21").arg(kind));
    desk.Show();
    desk.ChoosePatient(101);
    desk.OpenTab(1);
    desk.ClickRow(desk.Get<DataGrid>("dbgVisitas"), QStringLiteral("1"));
    QCOMPARE(desk.Get<QLineEdit>("edtMotivoVisita")->text(), QStringLiteral("DOLOR LUMBAR"));
    auto* sections = desk.Get<DataGrid>("dbgResultados");
    desk.ClickRow(sections, QStringLiteral("20"));
    auto* kinds = desk.Get<QComboBox>("cmbParrafoSeccion");
    QCOMPARE(kinds->currentData().toInt(), 6);
    QCOMPARE(desk.Get<QPlainTextEdit>("memResultadoTexto")->toPlainText(),
             QStringLiteral("Analgesia"));

    desk.ClickRow(sections, QStringLiteral("21"));
    QCOMPARE(desk.Get<QPlainTextEdit>("memResultadoTexto")->toPlainText(),
             QStringLiteral("Sección sin nombre"));
    const int chosen = listed ? kind : 6;
    QCOMPARE(kinds->currentData().toInt(), chosen);
    desk.AppendLine("memResultadoTexto", QStringLiteral("Revisada"));
    desk.Click("btnGuardarResultado");

    QCOMPARE(desk.Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', ID, PARRAFO, "
                                        "REPLACE(MEMO, '\\r\\n', '/')) ORDER BY ID SEPARATOR "
                                        "'|') FROM gm_resultados WHERE VISITA = 1")),
             listed ? QStringLiteral("20:6:Analgesia|21:%1:Sección sin nombre/Revisada").arg(kind)
                    : QStringLiteral("20:6:Analgesia|21:%1:Sección sin nombre|22:6:Sección sin "
                                     "nombre/Revisada")
                          .arg(kind));
    QCOMPARE(desk.Ws().AuditRows(),
             QStringList{QStringLiteral("7|6|HIST=101 VISITA=1 SECCION=%1 GUARDADA").arg(chosen)});
}

// With the patient filter off, a visit of another patient can be edited; the audit comments
// name the patient current on the Patients tab.
void tst_FrmMainHistoria::auditNamesPatientsTabPatient() {
    HistoryDesk desk;
    desk.Show();
    desk.ChoosePatient(102);
    desk.OpenTab(1);
    QTest::mouseClick(desk.Get<QCheckBox>("chkSoloPacienteActualVis"), Qt::LeftButton);
    QCOMPARE(desk.Column("dbgVisitas"), (QStringList{"4", "3", "2", "1"}));
    desk.ClickRow(desk.Get<DataGrid>("dbgVisitas"), QStringLiteral("3"));
    desk.AppendLine("memResultadoTexto", QStringLiteral("Sin focalidad"));
    desk.Click("btnGuardarResultado");
    desk.AppendLine("memObsVisita", QStringLiteral("Mejoría"));
    desk.Click("btnGuardarVisita");

    QCOMPARE(desk.Ws().AuditRows(), (QStringList{"7|6|HIST=102 VISITA=3 SECCION=2 GUARDADA",
                                                 "7|8|HIST=102 VISITA=3 MOD_EVOLUCION"}));
    QCOMPARE(desk.Scalar(QStringLiteral("SELECT HEX(MEMO) FROM gm_resultados WHERE ID = 10")),
             Hex("Exploración normal\r\nSin focalidad"));
    QCOMPARE(desk.Scalar(QStringLiteral("SELECT HEX(OBS) FROM gm_visitas WHERE ID = 3")),
             Hex("Cefalea de 3 días\r\nMejoría"));
    // After the save the list was re-run: its first row is the current visit.
    QCOMPARE(desk.Get<QLineEdit>("edtMotivoVisita")->text(), QStringLiteral("CONTROL TENSIÓN"));
}

void tst_FrmMainHistoria::openFromPatientsTab_data() {
    QTest::addColumn<bool>("withPatient");
    QTest::newRow("current patient") << true;
    QTest::newRow("no current patient") << false;
}

// The Patients tab's button checks the filter again, opens the tab (no user tab change, so
// the list runs once) and audits the consultation only for a current patient.
void tst_FrmMainHistoria::openFromPatientsTab() {
    QFETCH(bool, withPatient);

    HistoryDesk desk;
    if (!withPatient)
        desk.Db().exec(QStringLiteral("DELETE FROM gm_pacientes"));
    desk.Show();
    desk.OpenTab(1);
    QTest::mouseClick(desk.Get<QCheckBox>("chkSoloPacienteActualVis"), Qt::LeftButton);
    desk.SetSearch(QStringLiteral("TENSI"));
    if (withPatient)
        desk.ChoosePatient(102);
    else
        desk.OpenTab(0);
    QCOMPARE(desk.Get<QLabel>("lblPacienteActivoHist")->text(),
             withPatient ? QStringLiteral("Paciente Activo: [102] RUIZ SOTO, PEDRO")
                         : QStringLiteral("Paciente Seleccionado: (Todos)"));

    desk.Ws().Clock().Advance(9 * 60 * 1000);
    desk.Click("btnIrHistoria");
    desk.Ws().Clock().Advance(2 * 60 * 1000);
    QVERIFY(!dmMain->IsSessionExpired());

    QCOMPARE(desk.Get<QTabWidget>("pgcMain")->currentWidget()->objectName(),
             QStringLiteral("tsHistoria"));
    QVERIFY(desk.Get<QCheckBox>("chkSoloPacienteActualVis")->isChecked());
    QCOMPARE(desk.Column("dbgVisitas"), withPatient ? QStringList{"4"} : (QStringList{"4", "3"}));
    QCOMPARE(desk.Ws().AuditRows(),
             withPatient ? QStringList{"7|5|HIST=102 CONSULTA_HISTORIA"} : QStringList{});
}

void tst_FrmMainHistoria::openFromPatientsTabEndsAtError_data() {
    QTest::addColumn<QString>("change");  // makes one statement of the first visit fail
    QTest::addColumn<QString>("missing"); // the column the server reports
    QTest::newRow("visit's detail") << "ALTER TABLE gm_visitas RENAME COLUMN OBS TO OBS_ANTIGUO"
                                    << "OBS";
    QTest::newRow("its sections")
        << "ALTER TABLE gm_resultados RENAME COLUMN MEDICO TO MEDICO_ANTIGUO"
        << "MEDICO";
    QTest::newRow("its first section's text")
        << "ALTER TABLE gm_resultados RENAME COLUMN MEMO TO MEMO_ANTIGUO"
        << "MEMO";
}

// The first visit is loaded by the list that the button runs: when a statement of that load
// fails, the button's action ends there, with the error shown and the consultation not
// audited. Moving to another visit afterwards is the user's own action: its error is shown
// and the tab goes on.
void tst_FrmMainHistoria::openFromPatientsTabEndsAtError() {
    QFETCH(QString, change);
    QFETCH(QString, missing);

    HistoryDesk desk;
    desk.Show();
    desk.ChoosePatient(101);
    desk.Db().exec(change);
    desk.Click("btnIrHistoria");

    QCOMPARE(desk.Boxes().shown().size(), 1);
    QCOMPARE(desk.Boxes().shown()[0].kind, MessageBoxes::Kind::Error);
    QVERIFY2(desk.Boxes().shown()[0].text.contains(missing),
             qPrintable(desk.Boxes().shown()[0].text));
    QVERIFY(desk.Ws().AuditRows().isEmpty());
    QCOMPARE(desk.Get<QTabWidget>("pgcMain")->currentWidget()->objectName(),
             QStringLiteral("tsHistoria"));
    QCOMPARE(desk.Column("dbgVisitas"), (QStringList{"3", "1"}));

    desk.ClickRow(desk.Get<DataGrid>("dbgVisitas"), QStringLiteral("1"));
    QCOMPARE(desk.Boxes().shown().size(), 2);
    QCOMPARE(desk.Boxes().shown()[1].text, desk.Boxes().shown()[0].text);
    QCOMPARE(desk.Get<DataGrid>("dbgVisitas")->CurrentRow(), 1);
    QVERIFY(desk.Ws().AuditRows().isEmpty());
}

void tst_FrmMainHistoria::saveOfRemovedRecord_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("removal");
    QTest::newRow("visit") << "btnGuardarVisita"
                           << "memObsVisita"
                           << "DELETE FROM gm_visitas WHERE ID = 3";
    QTest::newRow("section") << "btnGuardarResultado"
                             << "memResultadoTexto"
                             << "DELETE FROM gm_resultados WHERE ID = 10";
}

// Another workstation removed the record after it was loaded: nothing is saved, so nothing
// is audited or confirmed, no row is added, and the editor keeps what the user typed.
void tst_FrmMainHistoria::saveOfRemovedRecord() {
    QFETCH(QString, button);
    QFETCH(QString, memo);
    QFETCH(QString, removal);

    HistoryDesk desk;
    desk.Show();
    desk.ChoosePatient(101);
    desk.OpenTab(1);
    desk.AppendLine(qPrintable(memo), QStringLiteral("Texto que no debe perderse"));
    const QString typed = desk.Get<QPlainTextEdit>(qPrintable(memo))->toPlainText();
    desk.Db().exec(removal);
    const QString rows = desk.Scalar(QStringLiteral(
        "SELECT CONCAT((SELECT COUNT(*) FROM gm_visitas), '/', (SELECT COUNT(*) FROM "
        "gm_resultados))"));

    desk.Click(qPrintable(button));

    QCOMPARE(desk.Boxes().shown().size(), 1);
    QCOMPARE(desk.Boxes().shown()[0].kind, MessageBoxes::Kind::Warning);
    QCOMPARE(desk.Boxes().shown()[0].text, NothingSavedText());
    QVERIFY(desk.Ws().AuditRows().isEmpty());
    QCOMPARE(desk.Scalar(QStringLiteral(
                 "SELECT CONCAT((SELECT COUNT(*) FROM gm_visitas), '/', (SELECT COUNT(*) FROM "
                 "gm_resultados))")),
             rows);
    QCOMPARE(desk.Get<QPlainTextEdit>(qPrintable(memo))->toPlainText(), typed);
}

QTEST_MAIN(tst_FrmMainHistoria)
#include "tst_FrmMainHistoria.moc"
