// The Documents tab against a private practice schema: the list and its filters, previews
// chosen by content, attaching a file (with a cancelled description prompt attaching nothing,
// without a patient and with files that cannot be stored), exporting a document (name
// fallback, empty documents, a multi-megabyte round trip within two copies in memory) and
// failed exports that must leave the previous file, the audit trail and the desktop alone.

#include "AppFonts.h"
#include "DesktopFiles.h"
#include "FileDialogs.h"
#include "ImageView.h"
#include "MessageBoxes.h"
#include "ModalAnswer.h"
#include "PeakMemory.h"
#include "PictureSamples.h"
#include "RowStoredMeanwhile.h"
#include "TabTestSupport.h"
#include "TextPrompt.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

// Patient 120's number contains "12", which lets the filter rows check that a patient number
// matches whole and not as a substring. Documents() also points at 999, which has no row here.
const char* const Patients = R"sql(
INSERT INTO gm_pacientes (HISTORIA, APPNOM) VALUES
  (5, 'PÉREZ, JUAN'), (12, 'GARCÍA LÓPEZ, MARÍA'), (120, 'RUIZ, ANA');
)sql";

// The caption the viewer shows before any document has been previewed, as checked in layout with
// no documents seeded.
const QString ViewerCaption =
    QStringLiteral("Visor Seguro en Memoria (LONGBLOB sin copia temporal en disco)");

// A 16×12 JPEG used as the content of documents 1 and 5 and of one export row.
QByteArray SmallJpeg() {
    return PictureSamples::jpegOf(PictureSamples::filled(QSize(16, 12), Qt::darkCyan));
}

// The fixed seed gives the same bytes on every run, so a size or content failure can be repeated.
// Each byte is the low 8 bits of one 32-bit draw.
QByteArray RandomBytes(qsizetype ASize) {
    QByteArray bytes(ASize, Qt::Uninitialized);
    QRandomGenerator generator(20240501);
    for (qsizetype i = 0; i < ASize; ++i)
        bytes[i] = char(generator.generate() & 0xFF);
    return bytes;
}

// Builds a MySQL hex literal, so binary content can go into the INSERT text with no escaping.
// Empty content is written as '' by the caller instead.
QString Hex(const QByteArray& ABytes) {
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(ABytes.toHex()));
}

// Newest first: 5 (no patient row) .. 1. Document 1 is a JPEG named like a PDF, 2 a PDF named
// like a JPEG, 3 has no content, 4 has three bytes and "12" in its file name.
QString Documents() {
    // %1 is filled twice, so documents 1 and 5 hold the same JPEG bytes.
    return QStringLiteral(
               "INSERT INTO gd_documentos (ID, DOCUMENTO, ORIGEN, ARCHIVO, DESCRIPCION, FECHA, "
               "TIPO, IDTIPO1) VALUES "
               "(1, %1, 'Archivo', 'informe.pdf', 'Informe de alta', NOW(), 'VIS', 12),"
               "(2, X'255044462D312E340A25', 'Archivo', 'doc.jpg', 'Analítica', NOW(), 'VIS', 120),"
               "(3, NULL, 'Archivo', 'vacío.bin', 'Sin contenido', NOW(), 'VIS', 12),"
               "(4, X'616263', 'Archivo', ' nota 12.txt ', 'Nota', NOW(), 'VIS', 5),"
               "(5, %1, 'Escáner', '', 'Huérfano', NOW(), 'VIS', 999);")
        .arg(Hex(SmallJpeg()));
}

// IDs in the order the grid shows them, top row first.
QStringList Ids(const OpenWorkstation& AOpen) {
    return ColumnTexts(AOpen.Find<DataGrid>("dbgDocumentos"), QStringLiteral("ID"));
}

// When the ID is not listed, the QVERIFY2 failure message names it, and the current row is left
// unchanged.
void SelectDocument(const OpenWorkstation& AOpen, int AId) {
    const qsizetype row = Ids(AOpen).indexOf(QString::number(AId));
    QVERIFY2(row >= 0, qPrintable(QStringLiteral("document %1 is not listed").arg(AId)));
    AOpen.Find<DataGrid>("dbgDocumentos")->SetCurrentRow(int(row));
}

// The viewer caption is kept apart from the picture: later checks show the picture can be cleared
// while the caption stays.
QString Caption(const OpenWorkstation& AOpen) {
    return AOpen.Find<QLabel>("lblInfoVisorDoc")->text();
}

bool PictureShown(const OpenWorkstation& AOpen) {
    return !AOpen.Find<ImageView>("imgDocumento")->isEmpty();
}

// A read failure returns a marker naming the path rather than an empty array. An unreadable file
// then never equals expected empty content, and the failure message shows the path.
QByteArray FileBytes(const QString& APath) {
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + APath.toUtf8() + ">";
    return file.readAll();
}

// Fails unless every byte was written, so a short write is caught here rather than as a later
// content mismatch.
void WriteFile(const QString& APath, const QByteArray& ABytes) {
    QFile file(APath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(ABytes), ABytes.size());
}

// Where two byte arrays part, for a failure message that says more than "false".
QByteArray FirstDifference(const QByteArray& AExpected, const QByteArray& AActual) {
    // Only the shared prefix is scanned. For example, "abc" against "abd" reports byte 2, and "ab"
    // against "abc" reports sizes 2 and 3.
    const qsizetype common = std::min(AExpected.size(), AActual.size());
    for (qsizetype i = 0; i < common; ++i)
        if (AExpected[i] != AActual[i])
            return QByteArray("first difference at byte ") + QByteArray::number(i);
    return QByteArray("sizes ") + QByteArray::number(AExpected.size()) + " and " +
           QByteArray::number(AActual.size());
}

// Lowercase hex, the same form MySQL's MD5() returns, so it can be compared directly with the
// database's text.
QString Md5(const QByteArray& ABytes) {
    return QString::fromLatin1(QCryptographicHash::hash(ABytes, QCryptographicHash::Md5).toHex());
}

// Audit rows come as "user|action|comment". Field 1 is the action, for example "29" in
// "7|29|HIST=12 ARCH=...". The tests treat 28 as an export and 29 as an attach.
QStringList AuditWith(const Workstation& AWs, int AAction) {
    QStringList rows;
    for (const QString& row : AWs.AuditRows())
        if (row.section(u'|', 1, 1) == QString::number(AAction))
            rows << row;
    return rows;
}

// Limits the size of any file this process writes, as a full disk would, while it lives;
// unlike permissions it also stops root.
class FileSizeLimit {
public:
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. Only the soft limit is lowered; the hard limit is kept as it was.
    explicit FileSizeLimit(rlim_t ABytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FPrevious);
        rlimit limit = FPrevious;
        limit.rlim_cur = ABytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back the limits read at construction. The signal disposition set above is left as it
    // is.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &FPrevious); }

private:
    rlimit FPrevious{};
};

} // namespace

class tst_TabDocumentos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    void layout();
    void filter_data();
    void filter();
    void openDocumentsOfCurrentPatient();
    void previewsByContent();
    void attach_data();
    void attach();
    void cancelledDescriptionAttachesNothing_data();
    void cancelledDescriptionAttachesNothing();
    void attachWhileAnotherWorkstationTakesTheKey();
    void attachWithoutPatient();
    void attachFailure_data();
    void attachFailure();
    void exportDocument_data();
    void exportDocument();
    void largeFileRoundTripWithinTwoCopies();
    void failedExport_data();
    void failedExport();
};

void tst_TabDocumentos::layout() {
    OpenWorkstation open;
    // A window this size leaves the grid room to grow past its designed width when its columns
    // need it.
    open.frm->resize(1240, 760);
    open.Enter("tsDocumentos");
    QTRY_COMPARE(open.Find<QWidget>("pnlDocsTop")->height(), 48);
    QCOMPARE(open.Find<QLabel>("lblBuscarDoc")->text(),
             QStringLiteral("Buscar Documento / Hist.:"));
    QCOMPARE(open.Find<QCheckBox>("chkSoloPacienteActualDoc")->text(),
             QStringLiteral("Solo paciente seleccionado actual"));
    QVERIFY(!open.Find<QCheckBox>("chkSoloPacienteActualDoc")->isChecked());
    QCOMPARE(open.Find<QPushButton>("btnFiltrarDocs")->text(), QStringLiteral("Buscar"));
    QCOMPARE(open.Find<QPushButton>("btnAdjuntarDoc")->text(),
             QStringLiteral("Adjuntar Nuevo Documento..."));
    QVERIFY(open.Find<QPushButton>("btnAdjuntarDoc")->font().bold());
    QCOMPARE(open.Find<QPushButton>("btnExportarDoc")->text(),
             QStringLiteral("Exportar / Abrir Auditado..."));
    open.Enter("tsDocumentos");
    // The list opens at its designed width, or wider where its columns need it and the window
    // has the room.
    auto* grid = open.Find<DataGrid>("dbgDocumentos");
    // For example, with columns needing 600 pixels the grid stays at 650, and with columns needing
    // 720 it grows to 720.
    QTRY_COMPARE(grid->width(), std::max(650, grid->ContentWidth()));
    QCOMPARE(open.Find<QLabel>("lblInfoVisorDoc")->height(), 28);
    QCOMPARE(Caption(open), ViewerCaption);
}

void tst_TabDocumentos::filter_data() {
    // When false, no patient rows exist, so no patient can be made current and the only-current
    // box has nothing to restrict to.
    QTest::addColumn<bool>("patients");
    QTest::addColumn<int>("patient"); // made current through the patient search; 0: none
    QTest::addColumn<bool>("onlyCurrent");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("everything, newest first")
        << true << 0 << false << "" << QStringList{"5", "4", "3", "2", "1"};
    QTest::newRow("current patient only") << true << 12 << true << "" << QStringList{"3", "1"};
    QTest::newRow("box ticked without any patient selected lists all")
        << false << 0 << true << "" << QStringList{"5", "4", "3", "2", "1"};
    // Documents 1 and 3 belong to patient 12, and document 4 has "12" in its file name. Document 2
    // belongs to 120 and is left out, so the number is matched whole.
    QTest::newRow("digits match the patient number exactly, and names containing them")
        << true << 0 << false << "12" << QStringList{"4", "3", "1"};
    // The blanks around the text are trimmed, and document 5 is found by its number even though no
    // patient row exists for 999.
    QTest::newRow("patient number of a missing patient row")
        << true << 0 << false << " 999 " << QStringList{"5"};
    QTest::newRow("description") << true << 0 << false << "analítica" << QStringList{"2"};
    QTest::newRow("file name within the current patient")
        << true << 12 << true << "vacío" << QStringList{"3"};
    // Within patient 120 only document 2 is listed, and "12" is neither its number nor in its name
    // or description.
    QTest::newRow("another patient's number within the current patient")
        << true << 120 << true << "12" << QStringList{};
}

void tst_TabDocumentos::filter() {
    QFETCH(bool, patients);
    QFETCH(int, patient);
    QFETCH(bool, onlyCurrent);
    QFETCH(QString, search);
    QFETCH(QStringList, ids);

    OpenWorkstation open((patients ? QString::fromUtf8(Patients) : QString()) + Documents());
    if (patient > 0)
        open.SelectPatient(patient);
    open.Enter("tsDocumentos");
    // All five documents are listed before the filter, so each expected list comes from the filter
    // and the box.
    QCOMPARE(Ids(open).size(), 5);
    if (onlyCurrent)
        QTest::mouseClick(open.Find<QCheckBox>("chkSoloPacienteActualDoc"), Qt::LeftButton);
    open.Find<QLineEdit>("edtBuscarDoc")->setText(search);
    open.Click("btnFiltrarDocs");
    QCOMPARE(Ids(open), ids);
    // An empty result must also clear the picture, not leave the last preview showing.
    if (ids.isEmpty())
        QVERIFY(!PictureShown(open));
}

// The Patients tab's button ticks the box, opens the tab and lists that patient's documents.
void tst_TabDocumentos::openDocumentsOfCurrentPatient() {
    OpenWorkstation open(QString::fromUtf8(Patients) + Documents());
    open.SelectPatient(12);
    // As in the audit tab: the 9 minutes before and after the click only keep the session alive if
    // the click counts as activity.
    open.ws.Clock().Advance(9 * 60 * 1000);
    open.Click("btnIrDocumentosPac");
    QCOMPARE(open.Find<QTabWidget>("pgcMain")->currentWidget()->objectName(),
             QStringLiteral("tsDocumentos"));
    QVERIFY(open.Find<QCheckBox>("chkSoloPacienteActualDoc")->isChecked());
    QCOMPARE(Ids(open), QStringList({"3", "1"}));
    QCOMPARE(ColumnTexts(open.Find<DataGrid>("dbgDocumentos"), "PACIENTE").first(),
             QStringLiteral("GARCÍA LÓPEZ, MARÍA"));
    open.ws.Clock().Advance(9 * 60 * 1000);
    QVERIFY(!dmMain->IsSessionExpired());
    // Opening the list from the Patients tab writes neither an export (28) nor an attach (29)
    // audit row.
    QVERIFY(AuditWith(open.ws, 28).isEmpty() && AuditWith(open.ws, 29).isEmpty());
}

// Contents are recognised by their bytes, never by the file name; a document without content
// leaves the viewer as it was, and an empty list clears only the picture.
void tst_TabDocumentos::previewsByContent() {
    OpenWorkstation open(QString::fromUtf8(Patients) + Documents());
    open.Enter("tsDocumentos");
    auto* grid = open.Find<DataGrid>("dbgDocumentos");
    QCOMPARE(Titles(grid), QStringList({"ID", "FECHA", "HISTORIA", "PACIENTE", "ORIGEN", "ARCHIVO",
                                        "DESCRIPCION", "KB"}));
    // Sizes to one decimal, as the database rounds them: 3 bytes, NULL, 10 bytes.
    QCOMPARE(ColumnTexts(grid, "KB").mid(1, 3), QStringList({"0.0", "", "0.0"}));
    const QString jpegInfo =
        QStringLiteral("Imagen JPEG en memoria (0 KB) \u2014 Acceso Auditado RGPD");
    // On entry the first row, document 5, is previewed. Its empty file name leaves two spaces
    // between the ID and the dash.
    QCOMPARE(Caption(open), QStringLiteral("[ID 5]  \u2014 ") + jpegInfo);
    QVERIFY(PictureShown(open));

    SelectDocument(open, 2);
    // The .jpg name is ignored: the %PDF bytes make it a PDF, which is described, not drawn.
    QCOMPARE(Caption(open), QStringLiteral("[ID 2] doc.jpg \u2014 Documento PDF (0 KB) \u2014 "
                                           "Pulse \"Exportar / Abrir Auditado\" para visualizar"));
    QVERIFY(!PictureShown(open));

    SelectDocument(open, 1);
    QCOMPARE(Caption(open), QStringLiteral("[ID 1] informe.pdf \u2014 ") + jpegInfo);
    QVERIFY(PictureShown(open));

    // Document 3 has no content, so the caption and picture of document 1 stay.
    SelectDocument(open, 3);
    QCOMPARE(Caption(open), QStringLiteral("[ID 1] informe.pdf \u2014 ") + jpegInfo);
    QVERIFY(PictureShown(open));

    // Fewer than four bytes: no picture and no info text; the stored name is trimmed.
    SelectDocument(open, 4);
    QCOMPARE(Caption(open), QStringLiteral("[ID 4] nota 12.txt \u2014 "));
    QVERIFY(!PictureShown(open));

    SelectDocument(open, 1);
    QVERIFY(PictureShown(open));
    // A search with no match clears the picture but keeps the caption, as the comment above the
    // test states.
    open.Find<QLineEdit>("edtBuscarDoc")->setText("no existe");
    open.Click("btnFiltrarDocs");
    QVERIFY(Ids(open).isEmpty());
    QVERIFY(!PictureShown(open));
    QCOMPARE(Caption(open), QStringLiteral("[ID 1] informe.pdf \u2014 ") + jpegInfo);
    // Previewing documents is not an export, so no action-28 row is written.
    QVERIFY(AuditWith(open.ws, 28).isEmpty());
}

void tst_TabDocumentos::attach_data() {
    QTest::addColumn<QString>("description");
    // The % signs and %1 would be changed by any formatting the description went through, so the
    // stored and audited text must come out exactly as typed.
    QTest::newRow("description typed") << "Rx tórax 50% de %1";
    // Accepts the proposed text, the file name, unchanged.
    QTest::newRow("file name confirmed as proposed") << "radiografía tórax.jpg";
}

void tst_TabDocumentos::attach() {
    QFETCH(QString, description);

    OpenWorkstation open(QString::fromUtf8(Patients) + Documents());
    open.SelectPatient(12);
    open.Enter("tsDocumentos");
    QTemporaryDir files;
    const QString path = files.filePath("radiografía tórax.jpg");
    const QByteArray content = PictureSamples::jpegOf(PictureSamples::filled({40, 30}, Qt::gray));
    WriteFile(path, content);

    // The hooks supply the chosen file and the description, and record every message box. None is
    // expected, so any box shown is reported with its text.
    FileDialogs::TestHook dialogs;
    dialogs.queueFileName(path);
    TextPrompt::TestHook prompt;
    prompt.queueText(description);
    MessageBoxes::TestHook boxes;
    open.Click("btnAdjuntarDoc");

    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.requests().first().kind, FileDialogs::Kind::Open);
    QCOMPARE(dialogs.requests().first().filter,
             QStringLiteral("Documentos e Imágenes (*.jpg;*.jpeg;*.bmp;*.pdf)|"
                            "*.jpg;*.jpeg;*.bmp;*.pdf|Todos los archivos (*.*)|*.*"));
    QCOMPARE(prompt.requests().size(), 1);
    QCOMPARE(prompt.requests().first().title, QStringLiteral("Adjuntar Documento Médico (RGPD)"));
    QCOMPARE(prompt.requests().first().label,
             QStringLiteral("Descripción del documento para la Historia #12:"));
    QCOMPARE(prompt.requests().first().initialText, QStringLiteral("radiografía tórax.jpg"));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.isEmpty() ? QString() : boxes.shown().first().text));

    // The new document takes key 6, one above the highest seeded ID. IDTIPO1 is the current
    // patient, and INDICE, IDTIPO2 and IDTIPO3 are 0. The MD5 ties the stored bytes to the file
    // written above.
    QCOMPARE(open.ws.Db().rows("SELECT ID, ORIGEN, ARCHIVO, DESCRIPCION, FECHA IS NOT NULL, "
                               "INDICE, TIPO, IDTIPO1, IDTIPO2, IDTIPO3, MD5(DOCUMENTO) FROM "
                               "gd_documentos WHERE ID > 5"),
             QList<QStringList>({{"6", "Archivo", "radiografía tórax.jpg", description, "1", "0",
                                  "VIS", "12", "0", "0", Md5(content)}}));
    QCOMPARE(AuditWith(open.ws, 29),
             QStringList({"7|29|HIST=12 ARCH=radiografía tórax.jpg DES=" + description}));
    // The list is re-run: the new document is first and shown.
    QCOMPARE(Ids(open).first(), QStringLiteral("6"));
    QVERIFY(Caption(open).startsWith("[ID 6] radiografía tórax.jpg \u2014 Imagen JPEG"));
}

void tst_TabDocumentos::cancelledDescriptionAttachesNothing_data() {
    // True answers the real QInputDialog with Escape; false lets the text-prompt hook report a
    // cancel.
    QTest::addColumn<bool>("realPrompt");
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("Cancelar") << false << true;
    QTest::newRow("Esc at the prompt") << true << true;
    // Reading a file that is gone would raise: no error shows that it was never read.
    QTest::newRow("file gone since it was chosen") << false << false;
}

// The program never deletes a document, so a cancelled description is the user's way out of
// a wrong file: nothing is read, stored or audited, and the list stays as it was.
void tst_TabDocumentos::cancelledDescriptionAttachesNothing() {
    QFETCH(bool, realPrompt);
    QFETCH(bool, fileExists);

    OpenWorkstation open(QString::fromUtf8(Patients) + Documents());
    open.SelectPatient(12);
    open.Enter("tsDocumentos");
    QTemporaryDir files;
    const QString path = files.filePath("equivocado.pdf");
    if (fileExists)
        WriteFile(path, "%PDF-1.4 del paciente equivocado");
    // The result set pointer is kept so the comparison at the end can show the list was not
    // re-run, not only that it lists the same IDs.
    const ResultSet* listed = open.Find<DataGrid>("dbgDocumentos")->Result();
    const QString caption = Caption(open);

    FileDialogs::TestHook dialogs;
    dialogs.queueFileName(path);
    std::optional<TextPrompt::TestHook> prompt;
    QString promptTitle;
    if (realPrompt) {
        answerNextModal<QInputDialog>([&promptTitle](QInputDialog* ADialog) {
            promptTitle = ADialog->windowTitle();
            QTest::keyClick(ADialog, Qt::Key_Escape);
        });
    } else {
        // The hook exists only for the Cancelar rows. In the Esc row, the dialog answered above is
        // the one that appears.
        prompt.emplace().queueCancel();
    }
    MessageBoxes::TestHook boxes;
    open.Click("btnAdjuntarDoc");

    if (realPrompt)
        QCOMPARE(promptTitle, QStringLiteral("Adjuntar Documento Médico (RGPD)"));
    else
        QCOMPARE(prompt->requests().size(), 1);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.isEmpty() ? QString() : boxes.shown().first().text));
    // Still the five seeded documents: nothing was stored.
    QCOMPARE(open.ws.Db().scalar("SELECT COUNT(*) FROM gd_documentos"), QStringLiteral("5"));
    // No audit row of any action was written.
    QCOMPARE(open.ws.AuditRows(), QStringList());
    QCOMPARE(open.Find<DataGrid>("dbgDocumentos")->Result(), listed);
    QCOMPARE(Ids(open), QStringList({"5", "4", "3", "2", "1"}));
    QCOMPARE(Caption(open), caption);
}

// Another workstation stores document 6 while this one's insert of key 6 waits; the file is
// removed halfway through that wait. The document goes in as 7, with the bytes read before
// the first try: nothing is shown, one audit row, and the file was read only once.
void tst_TabDocumentos::attachWhileAnotherWorkstationTakesTheKey() {
    OpenWorkstation open(QString::fromUtf8(Patients) + Documents());
    open.SelectPatient(12);
    open.Enter("tsDocumentos");
    QTemporaryDir files;
    const QString path = files.filePath("ecografía.pdf");
    const QByteArray content = "%PDF-1.4 ecografía abdominal";
    WriteFile(path, content);
    FileDialogs::TestHook dialogs;
    dialogs.queueFileName(path);
    TextPrompt::TestHook prompt;
    prompt.queueText("Ecografía");
    MessageBoxes::TestHook boxes;

    // The other workstation's row takes key 6, with no content, for patient 120, while this
    // workstation's attach is under way. The path given is the file that is removed during the
    // wait.
    testsupport::RowStoredMeanwhile other(
        open.ws.Db(),
        "INSERT INTO gd_documentos (ID, ARCHIVO, DESCRIPCION, TIPO, IDTIPO1) VALUES (6, "
        "'otro.pdf', 'De otro puesto', 'VIS', 120)",
        1500, path);
    open.Click("btnAdjuntarDoc");

    QVERIFY(other.Committed());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.isEmpty() ? QString() : boxes.shown().first().text));
    // With the file gone, the MD5 match below can only come from bytes read before the first
    // insert try.
    QVERIFY2(!QFile::exists(path), "the file was to be removed while the key was held");
    QCOMPARE(open.ws.Db().rows("SELECT ID, ARCHIVO, DESCRIPCION, IDTIPO1, MD5(DOCUMENTO) FROM "
                               "gd_documentos WHERE ID > 5 ORDER BY ID"),
             QList<QStringList>({{"6", "otro.pdf", "De otro puesto", "120", "NULL"},
                                 {"7", "ecografía.pdf", "Ecografía", "12", Md5(content)}}));
    QCOMPARE(AuditWith(open.ws, 29),
             QStringList({"7|29|HIST=12 ARCH=ecografía.pdf DES=Ecografía"}));
    // The list is re-run after the retry and shows the document stored as 7, not the other
    // workstation's 6.
    QCOMPARE(Ids(open).first(), QStringLiteral("7"));
}

void tst_TabDocumentos::attachWithoutPatient() {
    OpenWorkstation open(Documents());
    open.Enter("tsDocumentos");
    FileDialogs::TestHook dialogs;
    MessageBoxes::TestHook boxes;
    open.Click("btnAdjuntarDoc");
    // One warning only, and no file dialog was opened: the check for a patient comes first.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().kind, MessageBoxes::Kind::Warning);
    QCOMPARE(boxes.shown().first().text,
             QStringLiteral("Seleccione un paciente antes de adjuntar documentación clínica."));
    QVERIFY(dialogs.requests().isEmpty());
    QCOMPARE(open.ws.Db().scalar("SELECT COUNT(*) FROM gd_documentos"), QStringLiteral("5"));
}

void tst_TabDocumentos::attachFailure_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("inMessage");

    QTest::newRow("file that does not exist") << "missing"
                                              << "no-existe.pdf";
    QTest::newRow("a folder instead of a file") << "folder"
                                                << "carpeta.pdf";
    // The file is made one byte longer than the server's packet limit, so the server's error names
    // max_allowed_packet.
    QTest::newRow("larger than the server accepts") << "oversized"
                                                    << "max_allowed_packet";
}

// Nothing reaches the database or the audit trail, the error's message is shown, and the
// program goes on working with the same connection.
void tst_TabDocumentos::attachFailure() {
    QFETCH(QString, kind);
    QFETCH(QString, inMessage);

    OpenWorkstation open(QString::fromUtf8(Patients) + Documents());
    open.SelectPatient(12);
    open.Enter("tsDocumentos");
    QTemporaryDir files;
    QString path;
    if (kind == "missing") {
        path = files.filePath("no-existe.pdf");
    } else if (kind == "folder") {
        path = files.filePath("carpeta.pdf");
        QVERIFY(QDir(files.path()).mkdir("carpeta.pdf"));
    } else {
        path = files.filePath("enorme.pdf");
        // The limit is read from the server, so the file is one byte too large whatever the
        // configuration. With a 64 MiB limit it would be 67,108,865 bytes.
        const qsizetype limit = open.ws.Db().scalar("SELECT @@max_allowed_packet").toLongLong();
        WriteFile(path, QByteArray(limit + 1, 'x'));
    }

    FileDialogs::TestHook dialogs;
    dialogs.queueFileName(path);
    TextPrompt::TestHook prompt;
    prompt.queueText("Documento");
    MessageBoxes::TestHook boxes;
    open.Click("btnAdjuntarDoc");

    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().kind, MessageBoxes::Kind::Error);
    QVERIFY2(boxes.shown().first().text.contains(inMessage),
             qPrintable(boxes.shown().first().text));
    QCOMPARE(open.ws.Db().scalar("SELECT COUNT(*) FROM gd_documentos"), QStringLiteral("5"));
    QVERIFY(AuditWith(open.ws, 29).isEmpty());

    // A search after the error still runs on the same connection. The box count staying at 1 shows
    // it raised no new error.
    open.Find<QLineEdit>("edtBuscarDoc")->setText("analítica");
    open.Click("btnFiltrarDocs");
    QCOMPARE(Ids(open), QStringList({"2"}));
    QCOMPARE(boxes.shown().size(), 1);
}

void tst_TabDocumentos::exportDocument_data() {
    // archivo and historia go into the SQL text verbatim, so their quotes, blanks and the NULL
    // keyword are part of each row.
    QTest::addColumn<QString>("archivo");  // SQL literal
    QTest::addColumn<QString>("historia"); // SQL literal
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("null");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("hist");

    const QByteArray pdf("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n", 21);
    QTest::newRow("stored name, trimmed")
        << "'  informe final.pdf '"
        << "12" << SmallJpeg() << false << "informe final.pdf" << 12;
    // The fallback name uses the document ID 12 and always ends in .jpg, even though the content
    // here is a PDF.
    QTest::newRow("empty name: doc_<ID>.jpg whatever the content")
        << "''"
        << "12" << pdf << false << "doc_12.jpg" << 12;
    // A name of only blanks counts as empty, and a NULL patient number is audited as HIST=0.
    QTest::newRow("name of blanks, no patient number")
        << "'   '"
        << "NULL" << pdf << false << "doc_12.jpg" << 0;
    // NULL content and a zero-length value (next row) must both produce an empty file.
    QTest::newRow("no content: an empty file") << "'vacío.bin'"
                                               << "5" << QByteArray() << true << "vacío.bin" << 5;
    QTest::newRow("zero bytes: an empty file") << "'cero.bin'"
                                               << "5" << QByteArray() << false << "cero.bin" << 5;
}

// The chosen file replaces an older one of that name, holds exactly the stored bytes, is
// audited with its name and handed to the desktop.
void tst_TabDocumentos::exportDocument() {
    QFETCH(QString, archivo);
    QFETCH(QString, historia);
    QFETCH(QByteArray, content);
    QFETCH(bool, null);
    QFETCH(QString, preset);
    QFETCH(int, hist);

    // Content goes in as NULL, as '' when empty, or as a hex literal otherwise, so each row's
    // three kinds of content reach the database distinctly.
    OpenWorkstation open(
        QStringLiteral("INSERT INTO gd_documentos (ID, DOCUMENTO, ARCHIVO, IDTIPO1) VALUES "
                       "(12, %1, %2, %3)")
            .arg(null                ? QStringLiteral("NULL")
                 : content.isEmpty() ? "''"
                                     : Hex(content),
                 archivo, historia));
    open.Enter("tsDocumentos");
    QTemporaryDir files;
    const QString path = files.filePath("exportado 1.bin");
    // An older, longer file of 300 'O' bytes sits at the target. Empty content then proves the
    // file was replaced and cut to zero bytes, not appended to or left alone.
    WriteFile(path, QByteArray(300, 'O'));

    FileDialogs::TestHook dialogs;
    dialogs.queueFileName(path);
    DesktopFiles::TestHook desktop;
    MessageBoxes::TestHook boxes;
    open.ws.Clock().Advance(9 * 60 * 1000);
    open.Click("btnExportarDoc");

    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.requests().first().kind, FileDialogs::Kind::Save);
    QCOMPARE(dialogs.requests().first().presetName, preset);
    QVERIFY(boxes.isEmpty());
    const QByteArray written = FileBytes(path);
    QVERIFY2(written == content, FirstDifference(content, written).constData());
    // Only the target remains in the folder, so no temporary or side file was left behind.
    QCOMPARE(QDir(files.path()).entryList(QDir::Files), QStringList({"exportado 1.bin"}));
    QCOMPARE(
        AuditWith(open.ws, 28),
        QStringList({QStringLiteral("7|28|HIST=%1 DOC=12 EXPORTADO=exportado 1.bin").arg(hist)}));
    QCOMPARE(desktop.opened(), QStringList({path}));
    open.ws.Clock().Advance(9 * 60 * 1000);
    QVERIFY(!dmMain->IsSessionExpired());
}

// A document of several megabytes goes in and comes out byte for byte. From before the attach
// to the end of the export (the reload that previews the new document included, and whatever
// the client library keeps between statements) no more than two copies of it are held.
void tst_TabDocumentos::largeFileRoundTripWithinTwoCopies() {
    OpenWorkstation open(QString::fromUtf8(Patients));
    open.SelectPatient(12);
    open.Enter("tsDocumentos");
    QTemporaryDir files;
    // 41,955,705 bytes. The caption's KB is 41,955,705 / 1024 = 40,972 with integer division.
    constexpr qsizetype Size = 40 * 1024 * 1024 + 12345;
    const QByteArray content = RandomBytes(Size);
    const QString source = files.filePath("estudio.dcm");
    WriteFile(source, content);
    const QString target = files.filePath("copia.dcm");

    FileDialogs::TestHook dialogs;
    // Two names are queued in order: the first answers the attach's open dialog, the second the
    // export's save dialog.
    dialogs.queueFileName(source);
    dialogs.queueFileName(target);
    TextPrompt::TestHook prompt;
    prompt.queueText("Estudio completo");
    DesktopFiles::TestHook desktop;
    MessageBoxes::TestHook boxes;
    const std::optional<double> peak = peakMegabytesOf([&open] {
        open.Click("btnAdjuntarDoc");
        open.Click("btnExportarDoc");
    });

    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.isEmpty() ? QString() : boxes.shown().first().text));
    // With no documents seeded, the attached file takes key 1.
    QCOMPARE(open.ws.Db().scalar("SELECT MD5(DOCUMENTO) FROM gd_documentos WHERE ID = 1"),
             Md5(content));
    QCOMPARE(Caption(open), QStringLiteral("[ID 1] estudio.dcm \u2014 Documento binario (%1 KB) "
                                           "\u2014 Pulse \"Exportar / Abrir Auditado\"")
                                .arg(Size / 1024));
    const QByteArray exported = FileBytes(target);
    QVERIFY2(exported == content, FirstDifference(content, exported).constData());
    QCOMPARE(desktop.opened(), QStringList({target}));

    // Checked after the content checks, so a system that cannot measure the peak still verifies
    // the round trip.
    if (!peak)
        QSKIP("the kernel's memory high-water mark cannot be reset here");
    const double megabytes = double(Size) / (1024.0 * 1024.0);
    // About 40.01 MB per copy gives a bound of about 100.0 MB: two copies plus half a copy of
    // margin.
    QVERIFY2(*peak < 2.5 * megabytes, qPrintable(QStringLiteral("%1 MB held for a %2 MB file")
                                                     .arg(*peak, 0, 'f', 1)
                                                     .arg(megabytes, 0, 'f', 1)));
}

void tst_TabDocumentos::failedExport_data() {
    QTest::addColumn<QString>("technique");
    QTest::newRow("target folder replaced by a file") << "folder is a file";
    QTest::newRow("disk full while writing") << "file size limit";
}

// The previous file stays as it was, nothing is left beside it, no audit row is written and
// the desktop is asked to open nothing.
void tst_TabDocumentos::failedExport() {
    QFETCH(QString, technique);

    // 1 MiB of content, far past the 64 KiB file size limit used below.
    const QByteArray content = RandomBytes(1024 * 1024);
    OpenWorkstation open(QStringLiteral("INSERT INTO gd_documentos (ID, DOCUMENTO, ARCHIVO, "
                                        "IDTIPO1) VALUES (3, %1, 'informe.pdf', 12)")
                             .arg(Hex(content)));
    open.Enter("tsDocumentos");
    QTemporaryDir files;
    const QByteArray old("contenido anterior");
    QString path;
    QString kept;
    // A regular file named "informes" stands where the target's folder would be, so the export
    // cannot create informes/informe.pdf. That file is the one that must stay unchanged.
    if (technique == "folder is a file") {
        kept = files.filePath("informes");
        path = kept + "/informe.pdf";
    } else {
        // Here the target itself already exists and the write is cut off at 64 KiB, so the old
        // content must survive a partial write.
        kept = path = files.filePath("informe.pdf");
    }
    WriteFile(kept, old);

    FileDialogs::TestHook dialogs;
    dialogs.queueFileName(path);
    DesktopFiles::TestHook desktop;
    MessageBoxes::TestHook boxes;
    {
        // The limit lasts only for this block, so it is lifted before the test reads files back
        // below.
        std::optional<FileSizeLimit> full;
        if (technique == "file size limit")
            full.emplace(64 * 1024);
        open.Click("btnExportarDoc");
    }

    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().kind, MessageBoxes::Kind::Error);
    QVERIFY2(boxes.shown().first().text.contains(path), qPrintable(boxes.shown().first().text));
    QCOMPARE(FileBytes(kept), old);
    // Hidden entries are listed too, so a leftover dot-file next to the kept one would make the
    // list longer and fail the check.
    QCOMPARE(QDir(files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({QFileInfo(kept).fileName()}));
    QVERIFY(AuditWith(open.ws, 28).isEmpty());
    QVERIFY(desktop.opened().isEmpty());
}

QTEST_MAIN(tst_TabDocumentos)
#include "tst_TabDocumentos.moc"
