// The Documents tab: the documents stored in the practice database, the selected one shown in
// memory, a file attached to the current patient, and a document exported to a file that the
// desktop then opens. Attaching and exporting are audited; listing and viewing are not.

#include "TabDocumentos.h"

#include "AppFonts.h"
#include "DataGrid.h"
#include "DesktopFiles.h"
#include "DocumentFiles.h"
#include "DocumentPreview.h"
#include "EnterKeyFilter.h"
#include "ErrorGuard.h"
#include "FileDialogs.h"
#include "GridWidth.h"
#include "ImageView.h"
#include "MessageBoxes.h"
#include "SuspendedRedraw.h"
#include "TabLook.h"
#include "TextPrompt.h"
#include "WorkstationContext.h"
#include "uDMMain.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace {

// The list asks only for each document's size; contents are fetched one at a time.
const QString DocumentosSql = QStringLiteral(
    "SELECT d.ID, d.FECHA, d.IDTIPO1 AS HISTORIA, p.APPNOM AS PACIENTE,        d.ORIGEN, "
    "d.ARCHIVO, d.DESCRIPCION, ROUND(LENGTH(d.DOCUMENTO)/1024, 1) AS KB FROM gd_documentos d "
    "LEFT JOIN gm_pacientes p ON p.HISTORIA = d.IDTIPO1 WHERE (:solo_pac = 0 OR d.IDTIPO1 = "
    ":hist)   AND (:f = '' OR d.DESCRIPCION LIKE :lf OR d.ARCHIVO LIKE :lf OR CAST(d.IDTIPO1 AS "
    "CHAR) = :f) ORDER BY d.ID DESC LIMIT 250");

const QString PreviewSql =
    QStringLiteral("SELECT DOCUMENTO, ARCHIVO, DESCRIPCION FROM gd_documentos WHERE ID = :id");

const QString InsertDocumentoSql = QStringLiteral(
    "INSERT INTO gd_documentos (ID, DOCUMENTO, ORIGEN, ARCHIVO, DESCRIPCION, FECHA, INDICE, "
    "TIPO, IDTIPO1, IDTIPO2, IDTIPO3) VALUES (:id, :doc, 'Archivo', :arch, :desc, NOW(), 0, "
    "'VIS', :hist, 0, 0)");

const QString ExportSql = QStringLiteral("SELECT DOCUMENTO FROM gd_documentos WHERE ID = :id");

const QString OpenDialogDocFilter =
    QStringLiteral("Documentos e Imágenes (*.jpg;*.jpeg;*.bmp;*.pdf)|*.jpg;*.jpeg;*.bmp;*.pdf|"
                   "Todos los archivos (*.*)|*.*");

constexpr int DocumentosGridWidth = 650;
// On a wide screen the list opens as wide as its columns need; the viewer keeps at least this
// much, enough for a picture and for a caption naming a long file on a line of its own.
constexpr int VisorMinimumWidth = 380;
constexpr int InfoVisorHeight = 28;
const QColor VisorColour(0xE8, 0xE8, 0xE8);
const QColor InfoVisorColour(0x12, 0x26, 0x4C);

// The content of the open query's DOCUMENTO column, read where the result holds it: a
// document may be large, and showing or saving it needs no second copy. Valid while the
// query stays open; NULL reads as no bytes.
QByteArrayView DocumentBytes(const TQuery& AQuery) {
    const std::shared_ptr<const ResultSet> rows = AQuery.Result();
    return rows->CellBytes(AQuery.RecNo(), rows->ColumnIndex(u"DOCUMENTO"));
}

} // namespace

TabDocumentos::TabDocumentos(WorkstationContext& AContext, QWidget* AParent)
    : WorkstationTab("tsDocumentos", AContext, AParent) {
    qryDocumentos = new TQuery(dmMain->FDConn, this);
    qryDocumentos->setObjectName(QStringLiteral("qryDocumentos"));
    CreateDocumentosTopBand();

    dbgDocumentos = CreateListGrid(this, "dbgDocumentos", qryDocumentos);
    CreateVisorDoc();

    QSplitter* body = CreatePanelSplitter(this, "splDocumentos", Qt::Horizontal, dbgDocumentos,
                                          pnlVisorDoc, dbgDocumentos, DocumentosGridWidth);
    new GridWidth(dbgDocumentos, body, DocumentosGridWidth, VisorMinimumWidth);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(pnlDocsTop);
    page->addWidget(body, 1);

    dbgDocumentos->SetRowChangeHandler([this] { qryDocumentosAfterScroll(); });
    connectGuarded(chkSoloPacienteActualDoc, &QCheckBox::clicked, this,
                   &TabDocumentos::chkSoloPacienteActualDocClick);
    connectGuarded(btnFiltrarDocs, &QPushButton::clicked, this,
                   &TabDocumentos::btnFiltrarDocsClick);
    RunOnEnter(edtBuscarDoc, this, [this] { btnFiltrarDocsClick(); });
    connectGuarded(btnAdjuntarDoc, &QPushButton::clicked, this,
                   &TabDocumentos::btnAdjuntarDocClick);
    connectGuarded(btnExportarDoc, &QPushButton::clicked, this,
                   &TabDocumentos::btnExportarDocClick);
}

void TabDocumentos::CreateDocumentosTopBand() {
    pnlDocsTop = CreateTopBand(this, "pnlDocsTop");
    lblBuscarDoc =
        CreateNamedLabel(pnlDocsTop, "lblBuscarDoc", QStringLiteral("Buscar Documento / Hist.:"));
    edtBuscarDoc = CreateNamedEdit(pnlDocsTop, "edtBuscarDoc");
    edtBuscarDoc->setMinimumWidth(120);
    edtBuscarDoc->setMaximumWidth(240);
    edtBuscarDoc->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    chkSoloPacienteActualDoc =
        new QCheckBox(QStringLiteral("Solo paciente seleccionado actual"), pnlDocsTop);
    chkSoloPacienteActualDoc->setObjectName(QStringLiteral("chkSoloPacienteActualDoc"));
    btnFiltrarDocs = CreateNamedButton(pnlDocsTop, "btnFiltrarDocs", QStringLiteral("Buscar"));
    btnAdjuntarDoc = CreateNamedButton(pnlDocsTop, "btnAdjuntarDoc",
                                       QStringLiteral("Adjuntar Nuevo Documento..."));
    btnAdjuntarDoc->setFont(AppFonts::windowFont(13, true));
    btnExportarDoc = CreateNamedButton(pnlDocsTop, "btnExportarDoc",
                                       QStringLiteral("Exportar / Abrir Auditado..."));
    AddBandGroup(pnlDocsTop,
                 {lblBuscarDoc, edtBuscarDoc, chkSoloPacienteActualDoc, btnFiltrarDocs});
    AddBandGroup(pnlDocsTop, {btnAdjuntarDoc, btnExportarDoc});
    TopBandLayout(pnlDocsTop)->addStretch(1);
    WrapGroupsWhenNarrow(pnlDocsTop);
}

void TabDocumentos::CreateVisorDoc() {
    pnlVisorDoc = new QFrame(this);
    pnlVisorDoc->setObjectName(QStringLiteral("pnlVisorDoc"));
    pnlVisorDoc->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlVisorDoc->setAutoFillBackground(true);
    QPalette colours = pnlVisorDoc->palette();
    colours.setColor(QPalette::Window, VisorColour);
    pnlVisorDoc->setPalette(colours);

    lblInfoVisorDoc =
        new QLabel(QStringLiteral("Visor Seguro en Memoria (LONGBLOB sin copia temporal en disco)"),
                   pnlVisorDoc);
    lblInfoVisorDoc->setObjectName(QStringLiteral("lblInfoVisorDoc"));
    lblInfoVisorDoc->setMinimumHeight(InfoVisorHeight);
    // The caption changes with every document: its length must not move the divider, and
    // where the viewer is narrow it takes more lines rather than lose any of what it says.
    lblInfoVisorDoc->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblInfoVisorDoc->setWordWrap(true);
    lblInfoVisorDoc->setAlignment(Qt::AlignCenter);
    lblInfoVisorDoc->setFont(AppFonts::windowFont(13, true));
    QPalette caption = lblInfoVisorDoc->palette();
    caption.setColor(QPalette::WindowText, InfoVisorColour);
    lblInfoVisorDoc->setPalette(caption);

    imgDocumento = new ImageView(pnlVisorDoc);
    imgDocumento->setObjectName(QStringLiteral("imgDocumento"));

    auto* visor = new QVBoxLayout(pnlVisorDoc);
    visor->setSpacing(0);
    visor->addWidget(lblInfoVisorDoc);
    visor->addWidget(imgDocumento, 1);
}

void TabDocumentos::LoadDocumentos() {
    if (!dmMain->FDConn.IsConnected())
        return;
    const QString search = TrimControl(edtBuscarDoc->text());
    const qint32 historia = Context().CurrentHistoria();
    {
        const SuspendedRedraw redraw(dbgDocumentos);
        qryDocumentos->SetSQL(DocumentosSql);
        const bool onlyCurrent = chkSoloPacienteActualDoc->isChecked() && historia > 0;
        qryDocumentos->ParamByName(QStringLiteral("solo_pac")).SetInteger(onlyCurrent ? 1 : 0);
        qryDocumentos->ParamByName(QStringLiteral("hist")).SetInteger(historia);
        TdmMain::SetParamString(qryDocumentos->ParamByName(QStringLiteral("f")), search);
        TdmMain::SetParamString(qryDocumentos->ParamByName(QStringLiteral("lf")),
                                QLatin1Char('%') + search + QLatin1Char('%'));
        // Opening makes the first row current, which previews it.
        qryDocumentos->Open();
    }
    // The caption keeps the last document shown; only the picture goes.
    if (qryDocumentos->IsEmpty())
        imgDocumento->clear();
}

// A document without content leaves the viewer as it was.
void TabDocumentos::qryDocumentosAfterScroll() {
    const std::optional<TField> id = dbgDocumentos->CurrentField(u"ID");
    if (!id)
        return;
    const qint32 documentId = id->AsInteger();
    TQuery preview(dmMain->FDConn);
    preview.SetSQL(PreviewSql);
    preview.ParamByName(QStringLiteral("id")).SetInteger(documentId);
    preview.Open();
    if (preview.Eof() || preview.FieldByName(QStringLiteral("DOCUMENTO")).IsNull())
        return;
    const QByteArrayView bytes = DocumentBytes(preview);
    const QString info =
        ShowDocumentoPreview(QByteArray::fromRawData(bytes.data(), bytes.size()), imgDocumento);
    lblInfoVisorDoc->setText(
        QStringLiteral("[ID %1] %2 \u2014 %3")
            .arg(QString::number(documentId),
                 TrimControl(preview.FieldByName(QStringLiteral("ARCHIVO")).AsString()), info));
}

void TabDocumentos::chkSoloPacienteActualDocClick() {
    Context().TouchActivity();
    LoadDocumentos();
}

void TabDocumentos::btnFiltrarDocsClick() {
    Context().TouchActivity();
    LoadDocumentos();
}

// The window has selected this tab by code, which is not the user's choice of tab: the list
// runs here, once.
void TabDocumentos::btnIrDocumentosPacClick() {
    Context().TouchActivity();
    chkSoloPacienteActualDoc->setChecked(true);
    LoadDocumentos();
}

void TabDocumentos::btnAdjuntarDocClick() {
    Context().TouchActivity();
    const qint32 historia = Context().CurrentHistoria();
    if (historia <= 0) {
        MessageBoxes::warning(
            this,
            QStringLiteral("Seleccione un paciente antes de adjuntar documentación clínica."));
        return;
    }
    const QString path = FileDialogs::getOpenFileName(this, QStringLiteral("Adjuntar documento"),
                                                      QString(), OpenDialogDocFilter);
    if (path.isEmpty())
        return;
    const QString fileName = QFileInfo(path).fileName();
    // The program never deletes a document, so Cancel (or Esc) at the prompt is the user's
    // last way out: it ends the attach before the file is even read.
    const std::optional<QString> description = TextPrompt::getText(
        this, QStringLiteral("Adjuntar Documento Médico (RGPD)"),
        QStringLiteral("Descripción del documento para la Historia #%1:").arg(historia), fileName);
    if (!description)
        return;
    InsertDocumento(historia, path, fileName, *description);
    dmMain->RegistrarAuditoria(29, QStringLiteral("HIST=%1 ARCH=%2 DES=%3")
                                       .arg(QString::number(historia), fileName, *description));
    LoadDocumentos();
}

// The file's bytes live only for the insert, so the reload that previews the new document
// never holds them as well. The file is read once, before a key is taken: a file that cannot
// be read costs no statement, and a try under the next key (another workstation stored the
// first) sends the bytes already bound.
void TabDocumentos::InsertDocumento(qint32 AHistoria, const QString& APath,
                                    const QString& AFileName, const QString& ADescription) {
    QByteArray content = ReadDocumentFile(APath);
    TQuery insert(dmMain->FDConn);
    insert.SetSQL(InsertDocumentoSql);
    insert.ParamByName(QStringLiteral("doc")).SetBlob(std::exchange(content, {}));
    TdmMain::SetParamString(insert.ParamByName(QStringLiteral("arch")), AFileName);
    TdmMain::SetParamString(insert.ParamByName(QStringLiteral("desc")), ADescription);
    insert.ParamByName(QStringLiteral("hist")).SetInteger(AHistoria);
    dmMain->InsertWithNextId(QStringLiteral("gd_documentos"), QStringLiteral("ID"),
                             [&insert](qint32 AKey) {
                                 insert.ParamByName(QStringLiteral("id")).SetInteger(AKey);
                                 insert.ExecSQL();
                             });
}

// The file is replaced only once the whole document has been written beside it, so a failed
// export leaves the previous file as it was, writes no audit row and opens nothing.
void TabDocumentos::btnExportarDocClick() {
    Context().TouchActivity();
    const std::optional<TField> id = dbgDocumentos->CurrentField(u"ID");
    if (!id)
        return;
    const qint32 documentId = id->AsInteger();
    const qint32 historia = dbgDocumentos->CurrentField(u"HISTORIA")->AsInteger();
    QString presetName = TrimControl(dbgDocumentos->CurrentField(u"ARCHIVO")->AsString());
    if (presetName.isEmpty())
        presetName = QStringLiteral("doc_%1.jpg").arg(documentId);
    const QString path =
        FileDialogs::getSaveFileName(this, QStringLiteral("Exportar documento"), presetName);
    if (path.isEmpty())
        return;
    {
        TQuery content(dmMain->FDConn);
        content.SetSQL(ExportSql);
        content.ParamByName(QStringLiteral("id")).SetInteger(documentId);
        content.Open();
        if (content.Eof())
            return;
        ReplaceDocumentFile(path, DocumentBytes(content));
    }
    dmMain->RegistrarAuditoria(28, QStringLiteral("HIST=%1 DOC=%2 EXPORTADO=%3")
                                       .arg(QString::number(historia), QString::number(documentId),
                                            QFileInfo(path).fileName()));
    DesktopFiles::openFile(path);
}
