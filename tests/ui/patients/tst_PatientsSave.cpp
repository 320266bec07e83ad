// The Patients tab's writes: the new-patient defaults, a consent stored only once the box is
// ticked, what INSERT and UPDATE store (every cut, blanks-only texts, memos with CR LF, the
// columns never written), the audit row and the confirmation, a history number taken by
// another workstation meanwhile (the next one is stored), and the saves that must not claim
// success: no name, a duplicate on another unique column, an UPDATE that matches no row.

#include "AppFonts.h"
#include "DataGrid.h"
#include "ImageView.h"
#include "NothingSaved.h"
#include "PatientsTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

const QString Saved =
    QStringLiteral("information: Ficha clínica de paciente guardada y auditada correctamente.");
const QString Grin = QStringLiteral("\U0001F600"); // two UTF-16 code units

QString Repeat(QChar AChar, int ACount) {
    return QString(ACount, AChar);
}

// A stored patient whose date of birth, blood group, photograph, insurance and tariff a save
// must leave alone.
void AddStoredPatient(testsupport::TestSchema& ADb, qint32 AHistoria) {
    AddPatient(ADb, AHistoria,
               "NOMBRE, APP1, APP2, APELLIDOS, APPNOM, FNACI, SEXO, GS1, GS2, LOPD, ALER, OBS, "
               "SEGURO, TARIFA, FOTO",
               "'LUIS', 'MORA', 'PONS', 'MORA PONS', 'MORA PONS, LUIS', '1960-01-01', 'V', 'B', "
               "'+', 's', '{\\\\rtf1\\\\ansi Alergia a {\\\\b penicilina}\\\\par Asma}', "
               "'Sin observaciones', 5, 2, X'00010203'");
}

QString Audit(qint32 AHistoria, const QString& AAppNom) {
    return QStringLiteral("7|7|HIST=%1 PACIENTE=%2").arg(AHistoria).arg(AAppNom);
}

} // namespace

class tst_PatientsSave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    void newPatientDefaults();
    void newPatientConsent_data();
    void newPatientConsent();
    void saveStoresRecord_data();
    void saveStoresRecord();
    void updateWritesShownTextAndKeepsUnwrittenColumns();
    void nameIsRequired();
    void historyNumberTakenElsewhere();
    void duplicateOnAnotherUniqueColumn();
    void updateMatchingNoRow_data();
    void updateMatchingNoRow();
    void rowChangeAbandonsNewPatient();
};

void tst_PatientsSave::newPatientDefaults() {
    PatientsTab tab;
    AddStoredPatient(tab.Db(), 40);
    AddPatient(tab.Db(), 12, "APPNOM", "'ANTIGUO, PACIENTE'");
    tab.Show();
    QVERIFY(QTest::qWaitForWindowActive(&tab.Form()));
    const QString label = tab.Control<QLabel>("lblPacienteActivoHist")->text();
    QVERIFY(tab.Control<QCheckBox>("chkLOPD")->isChecked());

    tab.Click("btnNuevoPaciente");
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("41"));
    const QList<QPair<const char*, QString>> edits = {
        {"edtNombre", ""},
        {"edtApp1", ""},
        {"edtApp2", ""},
        {"edtDNI", ""},
        {"edtGrupoSang", ""},
        {"edtDireccion", ""},
        {"edtPoblacion", "ASPE"},
        {"edtCP", "03680"},
        {"edtProvincia", "ALICANTE"},
        {"edtTelefono", ""},
        {"edtMovil", ""},
        {"edtEmail", ""},
        {"edtPoliza", ""},
        {"edtFNaci", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
    };
    for (const auto& [name, expected] : edits)
        QVERIFY2(tab.Text(name) == expected,
                 qPrintable(QStringLiteral("%1 shows \"%2\", expected \"%3\"")
                                .arg(QLatin1String(name), tab.Text(name), expected)));
    QCOMPARE(tab.Control<QComboBox>("cmbSexo")->currentText(), QStringLiteral("M"));
    // The patient shown before had given consent; the new one has not, until someone ticks it.
    QVERIFY(!tab.Control<QCheckBox>("chkLOPD")->isChecked());
    QVERIFY(tab.Control<QPlainTextEdit>("memAlergias")->toPlainText().isEmpty());
    QVERIFY(tab.Control<QPlainTextEdit>("memObsPaciente")->toPlainText().isEmpty());
    QVERIFY(tab.Control<ImageView>("imgFotoPaciente")->isEmpty());
    QVERIFY(tab.Control<QLabel>("lblSinFoto")->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), tab.Control<QLineEdit>("edtNombre"));
    // Only a proposal: nothing is written or reserved, and the current patient stays.
    QCOMPARE(tab.PatientCount(), 2);
    QCOMPARE(tab.Control<QLabel>("lblPacienteActivoHist")->text(), label);
    QCOMPARE(tab.Ws().AuditRows(), QStringList());
}

void tst_PatientsSave::newPatientConsent_data() {
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("stored");
    QTest::newRow("box left as the new record starts") << false << "N";
    QTest::newRow("box ticked by the user") << true << "S";
}

// A consent on record is one somebody gave: saving a new patient stores "S" only after a
// click on the box, even when the patient shown before had consented.
void tst_PatientsSave::newPatientConsent() {
    QFETCH(bool, ticked);
    QFETCH(QString, stored);
    PatientsTab tab;
    AddStoredPatient(tab.Db(), 40);
    tab.Show();
    QVERIFY(tab.Control<QCheckBox>("chkLOPD")->isChecked());

    tab.Click("btnNuevoPaciente");
    tab.SetText("edtNombre", QStringLiteral("NUEVA"));
    if (ticked)
        QTest::mouseClick(tab.Control<QCheckBox>("chkLOPD"), Qt::LeftButton);
    tab.Click("btnGuardarPaciente");

    QCOMPARE(tab.TakeBoxes(), QStringList{Saved});
    QCOMPARE(tab.Stored(41, "LOPD"), stored);
    QCOMPARE(tab.Stored(40, "LOPD"), QStringLiteral("s"));
    QCOMPARE(tab.Ws().AuditRows(), QStringList{Audit(41, ", NUEVA")});
}

void tst_PatientsSave::saveStoresRecord_data() {
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("app1");
    QTest::addColumn<QString>("app2");
    QTest::addColumn<QString>("cp");
    QTest::addColumn<QString>("sexo");
    QTest::addColumn<QString>("apellidos");
    QTest::addColumn<QString>("appnom");
    QTest::addColumn<QString>("storedCp");
    QTest::addColumn<QString>("storedSexo");

    const QString a30 = Repeat(u'A', 30);
    // Surnames of 62 code units and a display name whose 93rd and 94th units are one
    // character: both cuts would split it, so each keeps one unit less.
    const QString app2Long = Repeat(u'B', 29) + Grin;
    const QString nombreLong = Repeat(u'C', 28) + Grin;
    const QString surnamesLong = a30 + u' ' + app2Long;
    const QString appnomLong = surnamesLong + QStringLiteral(", ") + nombreLong;
    // Exactly 61 and 93 units: nothing is cut.
    const QString app2Fit = Repeat(u'B', 28) + Grin;
    const QString nombreFit = Repeat(u'C', 28) + Grin;
    const QString surnamesFit = a30 + u' ' + app2Fit;

    for (const bool isNew : {true, false}) {
        const char* mode = isNew ? "insert" : "update";
        QTest::addRow("%s: trimmed, 6-character postcode, sex as a word", mode)
            << isNew << QStringLiteral("  MARÍA \t") << QStringLiteral(" GARCÍA")
            << QStringLiteral("LÓPEZ ") << QStringLiteral("036801") << QStringLiteral(" varón")
            << QStringLiteral("GARCÍA LÓPEZ") << QStringLiteral("GARCÍA LÓPEZ, MARÍA")
            << QStringLiteral("03680") << QStringLiteral("v");
        QTest::addRow("%s: 4-byte character across every cut", mode)
            << isNew << nombreLong << a30 << app2Long << (QStringLiteral("0368") + Grin) << Grin
            << a30 + u' ' + Repeat(u'B', 29) << appnomLong.left(92) << QStringLiteral("0368")
            << QString();
        QTest::addRow("%s: 4-byte character just inside every cut", mode)
            << isNew << nombreFit << a30 << app2Fit << (QStringLiteral("036") + Grin)
            << QStringLiteral("H") << surnamesFit << surnamesFit + QStringLiteral(", ") + nombreFit
            << QStringLiteral("036") + Grin << QStringLiteral("H");
    }
    QTest::newRow("insert: second surname only")
        << true << QStringLiteral("JUAN") << QString() << QStringLiteral("PÉREZ")
        << QStringLiteral("03680") << QStringLiteral("M") << QStringLiteral("PÉREZ")
        << QStringLiteral("PÉREZ, JUAN") << QStringLiteral("03680") << QStringLiteral("M");
    QTest::newRow("update: no surname, blanks-only sex")
        << false << QStringLiteral("JUAN") << QStringLiteral("  ") << QString()
        << QStringLiteral("   ") << QStringLiteral("  ") << QString() << QStringLiteral(", JUAN")
        << QString() << QString();
}

// What each statement stores, read back through the test schema's own client. Blanks-only
// texts are stored as empty texts, never NULL; memos are stored with CR LF whatever the
// editor hands back; the audit comment carries the display name uncut.
void tst_PatientsSave::saveStoresRecord() {
    QFETCH(bool, isNew);
    QFETCH(QString, nombre);
    QFETCH(QString, app1);
    QFETCH(QString, app2);
    QFETCH(QString, cp);
    QFETCH(QString, sexo);
    QFETCH(QString, apellidos);
    QFETCH(QString, appnom);
    QFETCH(QString, storedCp);
    QFETCH(QString, storedSexo);
    PatientsTab tab;
    AddStoredPatient(tab.Db(), 300);
    tab.Show();
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("300"));
    if (isNew)
        tab.Click("btnNuevoPaciente");
    const qint32 historia = isNew ? 301 : 300;

    tab.SetText("edtNombre", nombre);
    tab.SetText("edtApp1", app1);
    tab.SetText("edtApp2", app2);
    tab.SetText("edtCP", cp);
    tab.Control<QComboBox>("cmbSexo")->setEditText(sexo);
    tab.SetText("edtDNI", QStringLiteral(" 12345678Z "));
    tab.SetText("edtFNaci", QStringLiteral("1999-09-09"));
    tab.SetText("edtGrupoSang", QStringLiteral("0-"));
    tab.SetText("edtDireccion", QStringLiteral("C/ \"LA\" MAYOR, 1 'B'"));
    tab.SetText("edtPoblacion", QStringLiteral("ELCHE"));
    tab.SetText("edtProvincia", QStringLiteral(" \t "));
    tab.SetText("edtTelefono", QStringLiteral("965 000 000"));
    tab.SetText("edtMovil", QString());
    tab.SetText("edtEmail", QStringLiteral("   "));
    tab.SetText("edtPoliza", QStringLiteral("POL\u00A0123"));
    tab.Control<QCheckBox>("chkLOPD")->setChecked(false);
    auto* alergias = tab.Control<QPlainTextEdit>("memAlergias");
    alergias->clear();
    QTest::keyClicks(alergias, QStringLiteral("Penicilina"));
    QTest::keyClick(alergias, Qt::Key_Return);
    alergias->insertPlainText(QStringLiteral("Látex  "));
    tab.Control<QPlainTextEdit>("memObsPaciente")
        ->setPlainText(QStringLiteral("  Vive\u00A0solo\r\nHija: 600 000 000\n"));
    tab.Ws().Clock().Advance(9 * 60 * 1000);

    tab.Click("btnGuardarPaciente");
    QCOMPARE(tab.TakeBoxes(), QStringList{Saved});
    QCOMPARE(tab.PatientCount(), isNew ? 2 : 1);
    const QList<QPair<const char*, std::optional<QString>>> expected = {
        {"NOMBRE", TrimControl(nombre)},
        {"APP1", TrimControl(app1)},
        {"APP2", TrimControl(app2)},
        {"APELLIDOS", apellidos},
        {"APPNOM", appnom},
        {"DNI", QStringLiteral("12345678Z")},
        {"SEXO", storedSexo},
        {"DIRECCION", QStringLiteral("C/ \"LA\" MAYOR, 1 'B'")},
        {"POBLACION", QStringLiteral("ELCHE")},
        {"CP", storedCp},
        {"PROVINCIA", QString()},
        {"TELEFONO", QStringLiteral("965 000 000")},
        {"MOVIL", QString()},
        {"EMAIL", QString()},
        {"POLIZA", QStringLiteral("POL\u00A0123")},
        {"LOPD", QStringLiteral("N")},
        {"ALER", QStringLiteral("Penicilina\r\nLátex  ")},
        {"OBS", QStringLiteral("  Vive\u00A0solo\r\nHija: 600 000 000\r\n")},
        {"FNACI", isNew ? std::nullopt : std::optional(QStringLiteral("1960-01-01"))},
        {"GS1", isNew ? std::nullopt : std::optional(QStringLiteral("B"))},
        {"GS2", isNew ? std::nullopt : std::optional(QStringLiteral("+"))},
        {"SEGURO", QString::fromLatin1(isNew ? "1" : "5")},
        {"TARIFA", QString::fromLatin1(isNew ? "0" : "2")},
    };
    for (const auto& [column, value] : expected) {
        const std::optional<QString> stored = tab.Stored(historia, QLatin1String(column));
        QVERIFY2(stored == value,
                 qPrintable(QStringLiteral("%1 holds %2, expected %3")
                                .arg(QLatin1String(column),
                                     stored ? u'"' + *stored + u'"' : QStringLiteral("NULL"),
                                     value ? u'"' + *value + u'"' : QStringLiteral("NULL"))));
    }
    QCOMPARE(tab.StoredBytes(historia, "FOTO"),
             isNew ? std::nullopt : std::optional(QByteArray("\x00\x01\x02\x03", 4)));

    const QString fullName = TrimControl(TrimControl(TrimControl(app1) + u' ' + TrimControl(app2)) +
                                         QStringLiteral(", ") + TrimControl(nombre));
    QCOMPARE(tab.Ws().AuditRows(), QStringList{Audit(historia, fullName)});
    // The save counted as activity, and the list ran again with the saved patient first.
    tab.Ws().Clock().Advance(9 * 60 * 1000);
    QVERIFY(!dmMain->IsSessionExpired());
    QCOMPARE(tab.Listed().first(), historia);
    QCOMPARE(tab.Text("edtHist"), QString::number(historia));
    QCOMPARE(tab.Control<QLabel>("lblPacienteActivoHist")->text(),
             QStringLiteral("Paciente Activo: [%1] %2").arg(historia).arg(appnom));
}

// The panel shows RTF as text and a lower-case consent as checked; saving writes what it
// shows. The date of birth and blood group are never written, so their boxes take no typing
// and look like the other box that only shows (the history number): nothing typed there can
// be confirmed as saved and then lost.
void tst_PatientsSave::updateWritesShownTextAndKeepsUnwrittenColumns() {
    PatientsTab tab;
    AddStoredPatient(tab.Db(), 8);
    tab.Show();
    QVERIFY(tab.Control<QCheckBox>("chkLOPD")->isChecked());
    QCOMPARE(tab.Text("edtFNaci"), QStringLiteral("1960-01-01"));
    const QColor readOnlyFace = tab.Control<QLineEdit>("edtHist")->palette().color(QPalette::Base);
    QVERIFY(readOnlyFace != tab.Control<QLineEdit>("edtDNI")->palette().color(QPalette::Base));
    for (const char* name : {"edtFNaci", "edtGrupoSang"}) {
        auto* box = tab.Control<QLineEdit>(name);
        QVERIFY2(box->isReadOnly(), name);
        QVERIFY2(box->palette().color(QPalette::Base) == readOnlyFace, name);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, QStringLiteral("0-"));
    }
    QCOMPARE(tab.Text("edtFNaci"), QStringLiteral("1960-01-01"));
    QCOMPARE(tab.Text("edtGrupoSang"), QStringLiteral("B+"));

    tab.Click("btnGuardarPaciente");
    QCOMPARE(tab.TakeBoxes(), QStringList{Saved});
    QCOMPARE(tab.Stored(8, "ALER"), QStringLiteral("Alergia a penicilina\r\nAsma"));
    QCOMPARE(tab.Stored(8, "OBS"), QStringLiteral("Sin observaciones"));
    QCOMPARE(tab.Stored(8, "LOPD"), QStringLiteral("S"));
    QCOMPARE(tab.Stored(8, "SEXO"), QStringLiteral("V"));
    QCOMPARE(tab.Stored(8, "FNACI"), QStringLiteral("1960-01-01"));
    QCOMPARE(tab.Stored(8, "GS1"), QStringLiteral("B"));
    QCOMPARE(tab.Stored(8, "GS2"), QStringLiteral("+"));
    QCOMPARE(tab.Text("edtFNaci"), QStringLiteral("1960-01-01"));
    QCOMPARE(tab.Text("edtGrupoSang"), QStringLiteral("B+"));
    QCOMPARE(tab.Ws().AuditRows(), QStringList{Audit(8, "MORA PONS, LUIS")});
}

void tst_PatientsSave::nameIsRequired() {
    PatientsTab tab;
    AddStoredPatient(tab.Db(), 9);
    tab.Show();
    tab.Click("btnNuevoPaciente");
    tab.SetText("edtNombre", QStringLiteral(" \t "));
    tab.SetText("edtApp1", QStringLiteral("SIN NOMBRE"));

    tab.Click("btnGuardarPaciente");
    QCOMPARE(tab.TakeBoxes(), QStringList{"warning: El nombre del paciente es obligatorio."});
    QCOMPARE(tab.PatientCount(), 1);
    QCOMPARE(tab.Ws().AuditRows(), QStringList());
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("10"));
}

// The number the panel proposed was stored by another workstation before the save: the
// patient is stored under the next free number, which the panel then shows, with one audit
// row for it and the usual confirmation; the other workstation's patient is left alone.
void tst_PatientsSave::historyNumberTakenElsewhere() {
    PatientsTab tab;
    AddStoredPatient(tab.Db(), 50);
    tab.Show();
    tab.Click("btnNuevoPaciente");
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("51"));
    tab.SetText("edtNombre", QStringLiteral("NUEVA"));
    tab.SetText("edtApp1", QStringLiteral("ROCA"));
    AddPatient(tab.Db(), 51, "NOMBRE, APPNOM", "'OTRA', 'DE OTRO PUESTO, OTRA'");

    tab.Click("btnGuardarPaciente");
    QCOMPARE(tab.TakeBoxes(), QStringList{Saved});
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("52"));
    QCOMPARE(tab.Stored(52, "APPNOM"), QStringLiteral("ROCA, NUEVA"));
    QCOMPARE(tab.Stored(51, "APPNOM"), QStringLiteral("DE OTRO PUESTO, OTRA"));
    QCOMPARE(tab.Ws().AuditRows(), QStringList{Audit(52, "ROCA, NUEVA")});
    QCOMPARE(tab.Listed().first(), 52);
    QCOMPARE(tab.Control<QLabel>("lblPacienteActivoHist")->text(),
             QStringLiteral("Paciente Activo: [52] ROCA, NUEVA"));

    // With a search that lists nobody the re-run leaves the panel as the save left it: it
    // shows the number stored, not the one proposed.
    tab.Search(QStringLiteral("NADIE SE LLAMA ASI"));
    QVERIFY(tab.Listed().isEmpty());
    tab.Click("btnNuevoPaciente");
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("53"));
    tab.SetText("edtNombre", QStringLiteral("OCULTA"));
    AddPatient(tab.Db(), 53, "NOMBRE", "'OTRO'");
    tab.Click("btnGuardarPaciente");
    QCOMPARE(tab.TakeBoxes(), QStringList{Saved});
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("54"));
    QCOMPARE(tab.Stored(54, "NOMBRE"), QStringLiteral("OCULTA"));
    QCOMPARE(tab.Ws().AuditRows().last(), Audit(54, ", OCULTA"));
}

// A duplicate on a column other than the number is no collision of keys: the database's error
// is shown; nothing is audited or confirmed, the list is not re-run and the panel still holds
// the new patient; once the value is changed, the same button inserts it.
void tst_PatientsSave::duplicateOnAnotherUniqueColumn() {
    PatientsTab tab;
    tab.Db().exec(QStringLiteral("ALTER TABLE gm_pacientes ADD UNIQUE KEY uq_dni (DNI)"));
    AddStoredPatient(tab.Db(), 50);
    AddPatient(tab.Db(), 49, "NOMBRE, DNI", "'OTRA', '12345678Z'");
    tab.Show();
    tab.Click("btnNuevoPaciente");
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("51"));
    tab.SetText("edtNombre", QStringLiteral("NUEVA"));
    tab.SetText("edtApp1", QStringLiteral("ROCA"));
    tab.SetText("edtDNI", QStringLiteral("12345678Z"));
    const ResultSet* listed = tab.Grid()->Result();

    tab.Click("btnGuardarPaciente");
    const QStringList boxes = tab.TakeBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(u"error: ") &&
                 boxes[0].contains(u"Duplicate entry '12345678Z' for key 'uq_dni'"),
             qPrintable(boxes[0]));
    QCOMPARE(tab.Ws().AuditRows(), QStringList());
    QCOMPARE(tab.Grid()->Result(), listed);
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("51"));
    QCOMPARE(tab.Text("edtNombre"), QStringLiteral("NUEVA"));
    QCOMPARE(tab.PatientCount(), 2);

    tab.SetText("edtDNI", QStringLiteral("87654321X"));
    tab.Click("btnGuardarPaciente");
    QCOMPARE(tab.TakeBoxes(), QStringList{Saved});
    QCOMPARE(tab.Stored(51, "APPNOM"), QStringLiteral("ROCA, NUEVA"));
    QCOMPARE(tab.Ws().AuditRows(), QStringList{Audit(51, "ROCA, NUEVA")});
}

void tst_PatientsSave::updateMatchingNoRow_data() {
    QTest::addColumn<bool>("removedElsewhere");
    QTest::newRow("no patient ever loaded") << false;
    QTest::newRow("patient removed by another workstation") << true;
}

// Nothing was stored, so nothing may be audited or confirmed: the user is told, and keeps
// what was typed.
void tst_PatientsSave::updateMatchingNoRow() {
    QFETCH(bool, removedElsewhere);
    PatientsTab tab;
    if (removedElsewhere)
        AddStoredPatient(tab.Db(), 60);
    tab.Show();
    if (removedElsewhere) {
        QCOMPARE(tab.Text("edtHist"), QStringLiteral("60"));
        tab.Db().exec(QStringLiteral("DELETE FROM gm_pacientes WHERE HISTORIA = 60"));
    } else {
        QCOMPARE(tab.Text("edtHist"), QString());
    }
    tab.SetText("edtNombre", QStringLiteral("ESCRITO"));

    tab.Click("btnGuardarPaciente");
    QCOMPARE(tab.TakeBoxes(), QStringList{"warning: " + NothingSavedText()});
    QCOMPARE(tab.PatientCount(), 0);
    QCOMPARE(tab.Ws().AuditRows(), QStringList());
    QCOMPARE(tab.Text("edtNombre"), QStringLiteral("ESCRITO"));
}

// A row chosen while a new patient is being typed discards it: the next save updates the
// chosen patient and inserts nothing.
void tst_PatientsSave::rowChangeAbandonsNewPatient() {
    PatientsTab tab;
    AddStoredPatient(tab.Db(), 70);
    AddPatient(tab.Db(), 71, "NOMBRE, APPNOM", "'EVA', 'NÚÑEZ, EVA'");
    tab.Show();
    tab.Click("btnNuevoPaciente");
    tab.SetText("edtNombre", QStringLiteral("ABANDONADO"));

    tab.SelectRow(1);
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("70"));
    QCOMPARE(tab.Text("edtNombre"), QStringLiteral("LUIS"));
    tab.SetText("edtNombre", QStringLiteral("LUISA"));
    tab.Click("btnGuardarPaciente");

    QCOMPARE(tab.TakeBoxes(), QStringList{Saved});
    QCOMPARE(tab.PatientCount(), 2);
    QCOMPARE(tab.Stored(70, "APPNOM"), QStringLiteral("MORA PONS, LUISA"));
    QCOMPARE(tab.Stored(71, "APPNOM"), QStringLiteral("NÚÑEZ, EVA"));
    QCOMPARE(tab.Ws().AuditRows(), QStringList{Audit(70, "MORA PONS, LUISA")});
}

QTEST_MAIN(tst_PatientsSave)
#include "tst_PatientsSave.moc"
