// The Patients tab's search and list, and the record panel that the current row fills: what a
// search text matches, the 300-row limit, masks in the grid but not in the panel, Enter in
// the search box, a search without matches, the stored values shown in the panel and the
// photograph in its frame.

#include "AppFonts.h"
#include "DataGrid.h"
#include "ImageView.h"
#include "PatientsTab.h"
#include "PictureSamples.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Milliseconds: 9 × 60 × 1000 = 540000. enterRunsSearch advances the clock by this twice, 18
// minutes in all, with a search in between. The session must still be live at the end, so the
// search has to count as activity.
constexpr qint64 NineMinutes = 9 * 60 * 1000;

// Patients that a search for "123" tells apart: the exact history number, the digits inside
// each searched column, and a number that only starts with them.
void AddSearchPatients(testsupport::TestSchema& ADb) {
    // Every row of the fixture fills these five columns, and each VALUES text below lists its
    // literals in this same order.
    const QString columns = QStringLiteral("APPNOM, DNI, TELEFONO, MOVIL, POBLACION");
    // Patient 123 matches a search for "123" by its exact history number. Patient 1234 only starts
    // with those digits, and none of its five columns holds "123", so it must stay out of that
    // search.
    AddPatient(ADb, 123, columns,
               "'RUIZ SOLA, ANA', '11111111H', '965000001', '600000001', 'ASPE'");
    AddPatient(ADb, 1234, columns, "'SOLER, PEDRO', '22222222J', '965000002', '600000002', 'ELDA'");
    // Patients 500 to 540 each hold "123" in exactly one searched column: the display name, DNI,
    // phone, mobile and town in turn. Any column the search leaves out drops its patient from the
    // expected list.
    AddPatient(ADb, 500, columns,
               "'NÚÑEZ 123, EVA', '33333333P', '965000003', '600000003', 'ELDA'");
    AddPatient(ADb, 510, columns, "'MORA, LUIS', '12312312K', '965000004', '600000004', 'ELDA'");
    AddPatient(ADb, 520, columns, "'VIDAL, ROSA', '44444444A', '965123000', '600000005', 'ELDA'");
    AddPatient(ADb, 530, columns, "'PONS, IVÁN', '55555555K', '965000006', '612300000', 'ELDA'");
    AddPatient(ADb, 540, columns,
               "'GIL, SARA', '66666666Q', '965000007', '600000007', 'POLÍGONO 123'");
    // Patient 550 is the only one with accents in the name. It is reached by a lower-case search
    // with the same accents.
    AddPatient(ADb, 550, columns,
               "'GARCÍA LÓPEZ, MARÍA', '77777777B', '965000008', '600000008', 'NOVELDA'");
}

QLabel* ActivePatientLabel(PatientsTab& ATab) {
    return ATab.Control<QLabel>("lblPacienteActivoHist");
}

} // namespace

// Every slot builds its own PatientsTab and fixture rows, so no patient, search text or panel edit
// carries over from one test function to the next.
class tst_PatientsSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    void tabLayout();
    void searchMatches_data();
    void searchMatches();
    void searchWithoutMatchKeepsCurrentPatient();
    void listStopsAt300();
    void privacyMasksGridNotPanel_data();
    void privacyMasksGridNotPanel();
    void enterRunsSearch_data();
    void enterRunsSearch();
    void returningToTabKeepsPanel();
    void recordShowsStoredValues_data();
    void recordShowsStoredValues();
    void photograph_data();
    void photograph();
};

// The designed sizes and captions, and Tab walking the record panel in the order of its rows.
void tst_PatientsSearch::tabLayout() {
    PatientsTab tab;
    tab.Show();
    // Sizes and focus are checked only once the window is active, so the layout and keyboard focus
    // have settled.
    QVERIFY(QTest::qWaitForWindowActive(&tab.Form()));
    QCOMPARE(tab.Control<QWidget>("pnlPacientesTop")->height(), 48);
    QCOMPARE(tab.Control<QWidget>("pnlFichaPaciente")->width(), 582);
    QCOMPARE(tab.Control<QWidget>("pnlFotoMarco")->size(), QSize(110, 128));
    const QList<QPair<const char*, QString>> captions = {
        {"btnBuscarPaciente", "Filtrar"},
        {"btnNuevoPaciente", "Nuevo Paciente"},
        {"btnIrHistoria", "Ver Historia Clínica y Visitas"},
        {"btnIrDocumentosPac", "Ver Documentos Adjuntos"},
        {"btnGuardarPaciente", "Guardar Ficha Paciente"},
    };
    for (const auto& [name, caption] : captions)
        QCOMPARE(tab.Control<QPushButton>(name)->text(), caption);
    QVERIFY(tab.Control<QPushButton>("btnIrHistoria")->font().bold());
    QVERIFY(tab.Control<QPushButton>("btnGuardarPaciente")->font().bold());
    QCOMPARE(tab.Control<QLabel>("lblBuscarPac")->text(),
             QStringLiteral("Buscar (Historia, Nombre, DNI):"));
    QCOMPARE(tab.Control<QLabel>("lblFichaTitulo")->text(),
             QStringLiteral("Ficha Clínica y Protección de Datos del Paciente"));
    QCOMPARE(tab.Control<QCheckBox>("chkLOPD")->text(),
             QStringLiteral("Consentimiento RGPD / LOPD Firmado"));
    QCOMPARE(tab.Control<QLineEdit>("edtFNaci")->placeholderText(),
             QStringLiteral("Formato YYYY-MM-DD"));
    QVERIFY(tab.Control<QLineEdit>("edtHist")->isReadOnly());
    auto* sexo = tab.Control<QComboBox>("cmbSexo");
    QVERIFY(sexo->isEditable());
    // The list must offer exactly M, V and H in this order; the count check below rules out any
    // further items.
    QCOMPARE(QStringList({sexo->itemText(0), sexo->itemText(1), sexo->itemText(2)}),
             QStringList({"M", "V", "H"}));
    QCOMPARE(sexo->count(), 3);

    const QStringList order = {
        "edtHist",      "edtDNI",       "edtFNaci",    "edtNombre",      "cmbSexo",
        "edtGrupoSang", "edtApp1",      "edtApp2",     "edtDireccion",   "edtPoblacion",
        "edtCP",        "edtProvincia", "edtTelefono", "edtMovil",       "edtEmail",
        "edtPoliza",    "chkLOPD",      "memAlergias", "memObsPaciente", "btnGuardarPaciente"};
    // The walk starts from the history box. Each step records the focused widget and then presses
    // Tab on it. With 20 names, the last press leaves the save button, and the walked list must
    // equal the order exactly.
    tab.Control<QLineEdit>("edtHist")->setFocus();
    QStringList walked;
    for (int step = 0; step < order.size(); ++step) {
        QWidget* focus = QApplication::focusWidget();
        // The editable list hands the focus to its own edit box.
        if (focus && focus->parentWidget() == sexo)
            focus = sexo;
        walked << (focus ? focus->objectName() : QString());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(walked, order);
}

void tst_PatientsSearch::searchMatches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint32>>("listed");
    // Blanks and a tab around the digits are trimmed before matching. Rows come back with the
    // highest history number first. Patient 1234 is absent, which shows the history is compared
    // whole, not by prefix.
    QTest::newRow("blanks around a number: exact history or digits anywhere")
        << QStringLiteral("  123 \t") << QList<qint32>{540, 530, 520, 510, 500, 123};
    QTest::newRow("name, any case and accents")
        << QStringLiteral("garcía lópez") << QList<qint32>{550};
    QTest::newRow("town") << QStringLiteral("ASPE") << QList<qint32>{123};
    // An empty search lists all eight patients, ordered from 1234 down to 123.
    QTest::newRow("empty: everyone, highest number first")
        << QString() << QList<qint32>{1234, 550, 540, 530, 520, 510, 500, 123};
    // This text must list nobody. A result with every row would mean the quotes had changed the
    // statement instead of being compared as text.
    QTest::newRow("a quote is only text") << QStringLiteral("' OR '1'='1") << QList<qint32>{};
}

void tst_PatientsSearch::searchMatches() {
    QFETCH(QString, text);
    QFETCH(QList<qint32>, listed);
    PatientsTab tab;
    AddSearchPatients(tab.Db());
    tab.Show();

    tab.Search(text);
    QCOMPARE(tab.Listed(), listed);
    // The grid's result always has these eight columns in this order, whatever the search text.
    QCOMPARE(tab.Grid()->Result()->ColumnNames(),
             QStringList(
                 {"HISTORIA", "APPNOM", "DNI", "FNACI", "TELEFONO", "MOVIL", "POBLACION", "LOPD"}));
    // After a search that finds someone, the first row becomes current and the panel loads it.
    // With no matches, nothing about the panel is checked here.
    if (!listed.isEmpty()) {
        QCOMPARE(tab.Grid()->CurrentRow(), 0);
        QCOMPARE(tab.Text("edtHist"), QString::number(listed.first()));
    }
}

void tst_PatientsSearch::searchWithoutMatchKeepsCurrentPatient() {
    PatientsTab tab;
    AddSearchPatients(tab.Db());
    tab.Show();
    // "RUIZ" lists only patient 123, so the panel and the active-patient label switch to that
    // patient.
    tab.Search(QStringLiteral("RUIZ"));
    QCOMPARE(ActivePatientLabel(tab)->text(),
             QStringLiteral("Paciente Activo: [123] RUIZ SOLA, ANA"));
    // This edit is never saved. It must survive the next search, because an empty result loads no
    // row over it.
    tab.SetText("edtDNI", QStringLiteral("EDITADO"));

    tab.Search(QStringLiteral("NADIE SE LLAMA ASÍ"));
    QCOMPARE(tab.Listed(), QList<qint32>{});
    QCOMPARE(ActivePatientLabel(tab)->text(),
             QStringLiteral("Paciente Activo: [123] RUIZ SOLA, ANA"));
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("123"));
    QCOMPARE(tab.Text("edtDNI"), QStringLiteral("EDITADO"));
    // A search that finds nobody reports it only through the empty list, never through a message
    // box.
    QVERIFY(tab.TakeBoxes().isEmpty());
}

void tst_PatientsSearch::listStopsAt300() {
    PatientsTab tab;
    QStringList values;
    // 305 patients go into one multi-row INSERT, so the fixture holds more rows than the list may
    // show.
    for (int historia = 1; historia <= 305; ++historia)
        values << QStringLiteral("(%1, 'PACIENTE %1')").arg(historia);
    tab.Db().exec(QStringLiteral("INSERT INTO gm_pacientes (HISTORIA, APPNOM) VALUES ") +
                  values.join(u','));
    tab.Show();

    for (const QString& text : {QString(), QStringLiteral("PACIENTE")}) {
        tab.Search(text);
        const QList<qint32> listed = tab.Listed();
        // Both an empty search and "PACIENTE", which every name contains, stop at 300 rows. The
        // highest numbers come first, so the list runs from 305 down to 305 − 300 + 1 = 6.
        QCOMPARE(listed.size(), 300);
        QCOMPARE(listed.first(), 305);
        QCOMPARE(listed.last(), 6);
    }
}

void tst_PatientsSearch::privacyMasksGridNotPanel_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("by DNI") << QStringLiteral("12345678Z");
    QTest::newRow("by phone") << QStringLiteral("912345678");
    QTest::newRow("by mobile") << QStringLiteral("600111222");
}

// The statement compares stored values, so the masks change what is seen, not what is found.
void tst_PatientsSearch::privacyMasksGridNotPanel() {
    QFETCH(QString, text);
    PatientsTab tab({10, true});
    AddPatient(tab.Db(), 101, "APPNOM, DNI, TELEFONO, MOVIL",
               "'GARCÍA LÓPEZ, MARÍA', '12345678Z', '912345678', '600111222'");
    AddPatient(tab.Db(), 102, "APPNOM, DNI, TELEFONO, MOVIL",
               "'SOLER, PEDRO', '87654321X', '965000000', '611000000'");
    tab.Show();
    // The checks below test masking only if chkPrivacidad starts checked with these options.
    QVERIFY(tab.Control<QCheckBox>("chkPrivacidad")->isChecked());

    tab.Search(text);
    // Each search text is a raw stored value, so only patient 101 can match. The masks apply to
    // what is displayed, not to what is compared.
    QCOMPARE(tab.Listed(), QList<qint32>{101});
    // The grid cells must equal what MaskDNI and MaskPhone produce with masking on. The next check
    // makes sure that masked form really differs from the stored DNI.
    QCOMPARE(tab.Cell(0, "DNI"), MaskDNI("12345678Z", true));
    QCOMPARE(tab.Cell(0, "TELEFONO"), MaskPhone("912345678", true));
    QCOMPARE(tab.Cell(0, "MOVIL"), MaskPhone("600111222", true));
    QVERIFY(tab.Cell(0, "DNI") != QStringLiteral("12345678Z"));
    // The record panel shows the stored values unmasked even with privacy on.
    QCOMPARE(tab.Text("edtDNI"), QStringLiteral("12345678Z"));
    QCOMPARE(tab.Text("edtTelefono"), QStringLiteral("912345678"));
    QCOMPARE(tab.Text("edtMovil"), QStringLiteral("600111222"));
}

void tst_PatientsSearch::enterRunsSearch_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The key travels as an int and is cast back to Qt::Key in the test. Every row, with or
    // without modifiers, must run the search.
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter)
                                  << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Shift+Return") << int(Qt::Key_Return)
                                  << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Alt+keypad Enter")
        << int(Qt::Key_Enter)
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier);
}

// Enter is consumed by the search: the edit box never sees it, the search counts as activity.
void tst_PatientsSearch::enterRunsSearch() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    PatientsTab tab;
    AddSearchPatients(tab.Db());
    tab.Show();
    auto* box = tab.Control<QLineEdit>("edtBuscarPaciente");
    // The spy counts returnPressed on the search box. A count of zero shows the Enter key was
    // consumed before the box could act on it.
    QSignalSpy returned(box, &QLineEdit::returnPressed);

    QTest::keyClicks(box, QStringLiteral("SOLER"));
    QCOMPARE(box->text(), QStringLiteral("SOLER"));
    // Typing alone does not filter: the list still holds all eight patients until Enter is
    // pressed.
    QCOMPARE(tab.Listed().size(), 8);
    tab.Ws().Clock().Advance(NineMinutes);
    QTest::keyClick(box, Qt::Key(key), modifiers);

    // Only "SOLER, PEDRO" matches, so the panel moves to history 1234 and the typed text stays in
    // the box.
    QCOMPARE(tab.Listed(), QList<qint32>{1234});
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("1234"));
    QCOMPARE(returned.count(), 0);
    QCOMPARE(box->text(), QStringLiteral("SOLER"));
    tab.Ws().Clock().Advance(NineMinutes);
    QVERIFY(!dmMain->IsSessionExpired());
}

void tst_PatientsSearch::returningToTabKeepsPanel() {
    PatientsTab tab;
    AddSearchPatients(tab.Db());
    tab.Show();
    // In the default list (1234, 550, 540, 530, …), index 3 is patient 530.
    tab.SelectRow(3);
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("530"));
    tab.SetText("edtNombre", QStringLiteral("SIN GUARDAR"));

    QTabBar* tabs = tab.Control<QTabWidget>("pgcMain")->tabBar();
    // Clicking tab 2 and then tab 0 leaves the Patients page and comes back. The grid row and the
    // unsaved name must both be as they were, so returning does not run the search again.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(tab.Control<QTabWidget>("pgcMain")->currentWidget()->objectName(),
             QStringLiteral("tsPacientes"));
    QCOMPARE(tab.Grid()->CurrentRow(), 3);
    QCOMPARE(tab.Text("edtNombre"), QStringLiteral("SIN GUARDAR"));
}

void tst_PatientsSearch::recordShowsStoredValues_data() {
    // lopd and fnaci hold SQL literals, NULL included, and are pasted into the VALUES text as
    // written. aler is plain text passed through SqlText.
    QTest::addColumn<QString>("lopd");
    QTest::addColumn<QString>("fnaci");
    QTest::addColumn<QString>("aler");
    QTest::addColumn<bool>("consent");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("alertText");
    // A lower-case "s" counts as consent. The RTF alert shows only its text, with \par becoming a
    // line break.
    QTest::newRow("lower-case s, RTF alert")
        << "'s'"
        << "'1950-03-07'"
        << QStringLiteral("{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Alergia a "
                          "{\\b penicilina}\\par Asma}")
        << true << QStringLiteral("1950-03-07") << QStringLiteral("Alergia a penicilina\nAsma");
    // A NULL date of birth shows an empty box. Stored CR LF pairs show as single line breaks, and
    // the empty line between them is kept.
    QTest::newRow("S, no date of birth, CR LF lines")
        << "'S'"
        << "NULL" << QStringLiteral("Látex\r\nYodo\r\n\r\nAINEs") << true << QString()
        << QStringLiteral("Látex\nYodo\n\nAINEs");
    QTest::newRow("N") << "'N'"
                       << "'2001-12-31'" << QString() << false << QStringLiteral("2001-12-31")
                       << QString();
    // A NULL consent leaves the box unchecked. A year below 1000 is shown as stored, with no date
    // check on display.
    QTest::newRow("no consent stored") << "NULL"
                                       << "'0999-01-02'" << QStringLiteral("Ninguna") << false
                                       << QStringLiteral("0999-01-02") << QStringLiteral("Ninguna");
}

// Every text is shown trimmed and unmasked; the memos show RTF as its text and stored CR LF
// as line breaks.
void tst_PatientsSearch::recordShowsStoredValues() {
    QFETCH(QString, lopd);
    QFETCH(QString, fnaci);
    QFETCH(QString, aler);
    QFETCH(bool, consent);
    QFETCH(QString, birth);
    QFETCH(QString, alertText);
    PatientsTab tab({10, true});
    AddPatient(tab.Db(), 77,
               "NOMBRE, APP1, APP2, APPNOM, DNI, FNACI, SEXO, GS1, GS2, DIRECCION, POBLACION, CP, "
               "PROVINCIA, TELEFONO, MOVIL, EMAIL, POLIZA, LOPD, ALER, OBS",
               QStringLiteral("'  ANA ', 'RUIZ ', ' SOLA', 'RUIZ SOLA, ANA   ', ' 12345678Z', %1, "
                              "'X', 'AB ', ' -', 'C/ MAYOR, 1 ', 'ASPE', '03680', 'ALICANTE', "
                              "'965000001', '600000001', 'ana@example.com', ' POL-9 ', %2, %3, %4")
                   .arg(fnaci, lopd, SqlText(aler),
                        SqlText(QStringLiteral("{\\rtf1\\ansi Vive sola\\line Cuidadora: hija}"))));
    // Patient 5 has a lower number than 77. Patient 77 therefore comes first in the list and is
    // the one loaded when the window is shown.
    AddPatient(tab.Db(), 5, "NOMBRE, APPNOM", "'OTRO', 'OTRO, PACIENTE'");
    tab.Show();

    // The label is built from the trimmed APPNOM, dropping its three trailing blanks.
    QCOMPARE(tab.Control<QLabel>("lblPacienteActivoHist")->text(),
             QStringLiteral("Paciente Activo: [77] RUIZ SOLA, ANA"));
    const QList<QPair<const char*, QString>> edits = {
        {"edtHist", "77"},
        {"edtNombre", "ANA"},
        {"edtApp1", "RUIZ"},
        {"edtApp2", "SOLA"},
        {"edtDNI", "12345678Z"},
        {"edtFNaci", birth},
        {"edtGrupoSang", "AB-"},
        {"edtDireccion", "C/ MAYOR, 1"},
        {"edtPoblacion", "ASPE"},
        {"edtCP", "03680"},
        {"edtProvincia", "ALICANTE"},
        {"edtTelefono", "965000001"},
        {"edtMovil", "600000001"},
        {"edtEmail", "ana@example.com"},
        {"edtPoliza", "POL-9"},
    };
    for (const auto& [name, expected] : edits)
        QVERIFY2(tab.Text(name) == expected,
                 qPrintable(QStringLiteral("%1 shows \"%2\", expected \"%3\"")
                                .arg(QLatin1String(name), tab.Text(name), expected)));
    QCOMPARE(tab.Control<QComboBox>("cmbSexo")->currentText(), QStringLiteral("X"));
    QCOMPARE(tab.Control<QCheckBox>("chkLOPD")->isChecked(), consent);
    QCOMPARE(tab.Control<QPlainTextEdit>("memAlergias")->toPlainText(), alertText);
    QCOMPARE(tab.Control<QPlainTextEdit>("memObsPaciente")->toPlainText(),
             QStringLiteral("Vive sola\nCuidadora: hija"));
}

void tst_PatientsSearch::photograph_data() {
    using namespace PictureSamples;
    // Each row gives the stored bytes, the picture size expected on screen (0 × 0 for none) and
    // whether one error box is expected. Only the two corrupt rows report an error. Every other
    // undecodable input simply shows no picture.
    QTest::addColumn<QByteArray>("foto");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("decodeError");
    QTest::newRow("JPEG") << jpegOf(filled({40, 60}, Qt::red)) << QSize(40, 60) << false;
    QTest::newRow("BMP") << bmpOf(filled({30, 20}, Qt::green)) << QSize(30, 20) << false;
    QTest::newRow("PDF") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n") << QSize(0, 0)
                         << false;
    QTest::newRow("other format") << QByteArray("GIF89a\x01\x00\x01\x00") << QSize(0, 0) << false;
    QTest::newRow("1 byte") << QByteArray("\xFF") << QSize(0, 0) << false;
    QTest::newRow("3 bytes of a JPEG start") << QByteArray("\xFF\xD8\xFF") << QSize(0, 0) << false;
    QTest::newRow("empty") << QByteArray("") << QSize(0, 0) << false;
    QTest::newRow("corrupt JPEG") << paddedTo(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF"), 300)
                                  << QSize(0, 0) << true;
    QTest::newRow("corrupt BMP") << QByteArray("BM\x10\x01garbage, not a bitmap") << QSize(0, 0)
                                 << true;
}

// The patient shown before had a photograph: the next one never keeps it. A picture that
// cannot be decoded is reported only after the record's texts are on screen.
void tst_PatientsSearch::photograph() {
    QFETCH(QByteArray, foto);
    QFETCH(QSize, shown);
    QFETCH(bool, decodeError);
    PatientsTab tab;
    // Patient 30 holds a 50 × 50 picture and the higher number, so it is listed first and shown by
    // Show. The check below proves a photograph was on screen before the switch.
    const QByteArray previous = PictureSamples::jpegOf(PictureSamples::filled({50, 50}, Qt::blue));
    AddPatient(tab.Db(), 30, "NOMBRE, APPNOM, FOTO",
               QStringLiteral("'PREVIO', 'CON FOTO, PREVIO', X'%1'")
                   .arg(QString::fromLatin1(previous.toHex())));
    // An empty array is stored as the empty literal '', never as NULL. Any other array goes in as
    // a hex literal of its bytes.
    AddPatient(tab.Db(), 20, "NOMBRE, APPNOM, DNI, ALER, FOTO",
               QStringLiteral("'ELENA', 'ROCA, ELENA', '12345678Z', 'Látex', %1")
                   .arg(foto.isEmpty()
                            ? QStringLiteral("''")
                            : QStringLiteral("X'%1'").arg(QString::fromLatin1(foto.toHex()))));
    tab.Show();
    auto* image = tab.Control<ImageView>("imgFotoPaciente");
    auto* noPhoto = tab.Control<QLabel>("lblSinFoto");
    QCOMPARE(image->image().size(), QSize(50, 50));
    QVERIFY(!noPhoto->isVisible());

    // Row 1 is patient 20, the patient under test. The boxes are taken right after the click, so
    // only boxes raised by loading this record count.
    tab.SelectRow(1);
    const QStringList boxes = tab.TakeBoxes();
    if (decodeError) {
        QCOMPARE(boxes.size(), 1);
        // The error box must carry more than its "error: " prefix, so some description of the
        // failure is shown.
        QVERIFY2(boxes[0].startsWith(u"error: ") && boxes[0].size() > 10, qPrintable(boxes[0]));
    } else {
        QCOMPARE(boxes, QStringList());
    }
    // The record's texts are on screen whether or not the picture decoded, so an error never stops
    // the panel from loading.
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("20"));
    QCOMPARE(tab.Text("edtNombre"), QStringLiteral("ELENA"));
    QCOMPARE(tab.Text("edtDNI"), QStringLiteral("12345678Z"));
    QCOMPARE(tab.Control<QPlainTextEdit>("memAlergias")->toPlainText(), QStringLiteral("Látex"));
    QCOMPARE(image->image().size(), shown);
    // The "Sin Foto" label is visible exactly when the image is empty. The previous 50 × 50
    // photograph must therefore have been cleared for every row that shows 0 × 0.
    QCOMPARE(noPhoto->isVisible(), image->isEmpty());
    QCOMPARE(noPhoto->text(), QStringLiteral("Sin Foto"));
}

QTEST_MAIN(tst_PatientsSearch)
#include "tst_PatientsSearch.moc"
