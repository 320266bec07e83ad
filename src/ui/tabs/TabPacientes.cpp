// The Patients tab: the patient search and list, the record of the current patient, new
// patients and the record's save with its audit row. The record panel's layout is in
// TabPacientesFicha.cpp.

#include "TabPacientes.h"

#include "AppFonts.h"
#include "BusyCursor.h"
#include "DataGrid.h"
#include "DocumentPreview.h"
#include "EnterKeyFilter.h"
#include "ErrorGuard.h"
#include "ImageView.h"
#include "MemoText.h"
#include "MessageBoxes.h"
#include "NothingSaved.h"
#include "SuspendedRedraw.h"
#include "TabLook.h"
#include "WorkstationContext.h"
#include "uDMMain.h"
#include "uSecurityCrypto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString ListAllSql = QStringLiteral(
    "SELECT HISTORIA, APPNOM, DNI, FNACI, TELEFONO, MOVIL, POBLACION, LOPD FROM gm_pacientes "
    "ORDER BY HISTORIA DESC LIMIT 300");
const QString SearchSql = QStringLiteral(
    "SELECT HISTORIA, APPNOM, DNI, FNACI, TELEFONO, MOVIL, POBLACION, LOPD FROM gm_pacientes "
    "WHERE CAST(HISTORIA AS CHAR) = :exact    OR APPNOM LIKE :filtro    OR DNI LIKE :filtro    "
    "OR TELEFONO LIKE :filtro    OR MOVIL LIKE :filtro    OR POBLACION LIKE :filtro ORDER BY "
    "HISTORIA DESC LIMIT 300");
const QString FichaSql = QStringLiteral(
    "SELECT HISTORIA, NOMBRE, APP1, APP2, FNACI, SEXO, GS1, GS2, DNI, DIRECCION, POBLACION, CP, "
    "PROVINCIA, TELEFONO, MOVIL, EMAIL, POLIZA, LOPD, ALER, OBS, FOTO FROM gm_pacientes WHERE "
    "HISTORIA = :h");
const QString InsertSql = QStringLiteral(
    "INSERT INTO gm_pacientes (HISTORIA, NOMBRE, APP1, APP2, APELLIDOS, APPNOM, DNI, SEXO, "
    "DIRECCION, POBLACION, CP, PROVINCIA, TELEFONO, MOVIL, EMAIL, POLIZA, LOPD, ALER, OBS, "
    "SEGURO, TARIFA) VALUES (:hist, :nom, :app1, :app2, :apellidos, :appnom, :dni, :sexo, :dir, "
    ":pob, :cp, :prov, :tel, :mov, :email, :poliza, :lopd, :aler, :obs, 1, 0)");
const QString UpdateSql = QStringLiteral(
    "UPDATE gm_pacientes SET NOMBRE=:nom, APP1=:app1, APP2=:app2, APELLIDOS=:apellidos, "
    "APPNOM=:appnom, DNI=:dni, SEXO=:sexo, DIRECCION=:dir, POBLACION=:pob, CP=:cp, "
    "PROVINCIA=:prov, TELEFONO=:tel, MOVIL=:mov, EMAIL=:email, POLIZA=:poliza, LOPD=:lopd, "
    "ALER=:aler, OBS=:obs WHERE HISTORIA=:hist");

// Column widths of the shared database; cuts count UTF-16 code units, as the Windows
// workstations do.
constexpr qsizetype ApellidosLimit = 61;
constexpr qsizetype AppNomLimit = 93;
constexpr qsizetype CPLimit = 5;

QString Trimmed(const QLineEdit* AEdit) {
    return TrimControl(AEdit->text());
}

} // namespace

TabPacientes::TabPacientes(WorkstationContext& AContext, QWidget* AParent)
    : WorkstationTab("tsPacientes", AContext, AParent) {
    CreatePacientesTopBar();

    qryPacientes = new TQuery(dmMain->FDConn, this);
    dbgPacientes = CreateListGrid(this, "dbgPacientes", qryPacientes);

    CreateFichaPaciente();

    // The record panel starts at its designed width, which is also the least its rows need.
    QSplitter* body =
        CreatePanelSplitter(this, "splPacientes", Qt::Horizontal, dbgPacientes, pnlFichaPaciente,
                            pnlFichaPaciente, pnlFichaPaciente->minimumWidth());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlPacientesTop);
    layout->addWidget(body, 1);

    dbgPacientes->SetRowChangeHandler([this] { qryPacientesAfterScroll(); });
    connectGuarded(btnBuscarPaciente, &QPushButton::clicked, this,
                   &TabPacientes::btnBuscarPacienteClick);
    connectGuarded(btnNuevoPaciente, &QPushButton::clicked, this,
                   &TabPacientes::btnNuevoPacienteClick);
    connectGuarded(btnGuardarPaciente, &QPushButton::clicked, this,
                   &TabPacientes::btnGuardarPacienteClick);
    edtBuscarPaciente->installEventFilter(new EnterKeyFilter(edtBuscarPaciente, [this](int AKey) {
        bool consumed = false;
        ErrorGuard::run(this, [&] { consumed = edtBuscarPacienteKeyDown(AKey); });
        return consumed;
    }));
    // Opening the current patient's history or documents is the window's to do: it selects
    // that tab and has it load the patient.
    connect(btnIrHistoria, &QPushButton::clicked, this, &TabPacientes::HistoryRequested);
    connect(btnIrDocumentosPac, &QPushButton::clicked, this, &TabPacientes::DocumentsRequested);
}

void TabPacientes::Entered() {
    if (!qryPacientes->Active())
        LoadPacientes();
}

void TabPacientes::CreatePacientesTopBar() {
    pnlPacientesTop = CreateTopBand(this, "pnlPacientesTop");
    lblBuscarPac = CreateNamedLabel(pnlPacientesTop, "lblBuscarPac",
                                    QStringLiteral("Buscar (Historia, Nombre, DNI):"));
    edtBuscarPaciente = CreateNamedEdit(pnlPacientesTop, "edtBuscarPaciente");
    edtBuscarPaciente->setMinimumWidth(140);
    edtBuscarPaciente->setMaximumWidth(260);
    edtBuscarPaciente->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lblBuscarPac->setBuddy(edtBuscarPaciente);
    btnBuscarPaciente =
        CreateNamedButton(pnlPacientesTop, "btnBuscarPaciente", QStringLiteral("Filtrar"));
    btnNuevoPaciente =
        CreateNamedButton(pnlPacientesTop, "btnNuevoPaciente", QStringLiteral("Nuevo Paciente"));
    btnIrHistoria = CreateNamedButton(pnlPacientesTop, "btnIrHistoria",
                                      QStringLiteral("Ver Historia Clínica y Visitas"));
    btnIrHistoria->setFont(AppFonts::windowFont(13, true));
    btnIrDocumentosPac = CreateNamedButton(pnlPacientesTop, "btnIrDocumentosPac",
                                           QStringLiteral("Ver Documentos Adjuntos"));

    AddBandGroup(pnlPacientesTop, {lblBuscarPac, edtBuscarPaciente, btnBuscarPaciente});
    AddBandGroup(pnlPacientesTop, {btnNuevoPaciente, btnIrHistoria, btnIrDocumentosPac});
    TopBandLayout(pnlPacientesTop)->addStretch(1);
    WrapGroupsWhenNarrow(pnlPacientesTop);
}

bool TabPacientes::edtBuscarPacienteKeyDown(int AKey) {
    if (!IsEnterKey(AKey))
        return false;
    btnBuscarPacienteClick();
    return true;
}

void TabPacientes::btnBuscarPacienteClick() {
    Context().TouchActivity();
    LoadPacientes();
}

// The typed text is bound, never pasted into the statement; "%" and "_" act as wildcards, as
// on the other workstations.
void TabPacientes::LoadPacientes() {
    if (!dmMain->FDConn.IsConnected())
        return;
    const BusyCursor busy;
    const QString search = TrimControl(edtBuscarPaciente->text());
    {
        const SuspendedRedraw frozen(dbgPacientes);
        // The first row's record is loaded below, once the list shows its masks.
        const DataGrid::HeldRowChange noRowChange(dbgPacientes);
        qryPacientes->Close();
        if (search.isEmpty()) {
            qryPacientes->SetSQL(ListAllSql);
        } else {
            qryPacientes->SetSQL(SearchSql);
            TdmMain::SetParamString(qryPacientes->ParamByName(QStringLiteral("exact")), search);
            TdmMain::SetParamString(qryPacientes->ParamByName(QStringLiteral("filtro")),
                                    u'%' + search + u'%');
        }
        qryPacientes->Open();
        dbgPacientes->SetDisplayHandler(u"DNI", &WorkstationContext::DNIGetText);
        dbgPacientes->SetDisplayHandler(u"TELEFONO", &WorkstationContext::PhoneGetText);
        dbgPacientes->SetDisplayHandler(u"MOVIL", &WorkstationContext::PhoneGetText);
    }
    if (dbgPacientes->CurrentRow() >= 0)
        qryPacientesAfterScroll();
}

// A patient being typed in as new is dropped without a question when another row becomes
// current.
void TabPacientes::qryPacientesAfterScroll() {
    const std::optional<TField> historia = dbgPacientes->CurrentField(u"HISTORIA");
    if (!historia)
        return;
    FIsNewPaciente = false;
    const std::optional<TField> appNom = dbgPacientes->CurrentField(u"APPNOM");
    Context().SetCurrentPatient(historia->AsInteger(),
                                appNom ? TrimControl(appNom->AsString()) : QString());
    LoadFichaPaciente(Context().CurrentHistoria());
}

// The panel always shows stored values, unmasked whatever the privacy mode. The photograph
// comes last: a damaged one raises only once the text of the record is on screen.
void TabPacientes::LoadFichaPaciente(qint32 AHistoria) {
    TQuery query(dmMain->FDConn);
    query.SetSQL(FichaSql);
    query.ParamByName(QStringLiteral("h")).SetInteger(AHistoria);
    query.Open();
    if (query.IsEmpty())
        return;
    const auto text = [&query](const char* AColumn) {
        return TrimControl(query.FieldByName(QLatin1String(AColumn)).AsString());
    };
    const auto memo = [&query](const char* AColumn) {
        return MemoTextForEditor(
            RtfToPlainText(query.FieldByName(QLatin1String(AColumn)).AsString()));
    };

    edtHist->setText(QString::number(query.FieldByName(QStringLiteral("HISTORIA")).AsInteger()));
    edtNombre->setText(text("NOMBRE"));
    edtApp1->setText(text("APP1"));
    edtApp2->setText(text("APP2"));
    edtDNI->setText(text("DNI"));
    const TField birth = query.FieldByName(QStringLiteral("FNACI"));
    edtFNaci->setText(birth.IsNull() ? QString()
                                     : birth.AsDate().toString(QStringLiteral("yyyy-MM-dd")));
    cmbSexo->setEditText(text("SEXO"));
    edtGrupoSang->setText(text("GS1") + text("GS2"));
    edtDireccion->setText(text("DIRECCION"));
    edtPoblacion->setText(text("POBLACION"));
    edtCP->setText(text("CP"));
    edtProvincia->setText(text("PROVINCIA"));
    edtTelefono->setText(text("TELEFONO"));
    edtMovil->setText(text("MOVIL"));
    edtEmail->setText(text("EMAIL"));
    edtPoliza->setText(text("POLIZA"));
    chkLOPD->setChecked(SameTextAscii(text("LOPD"), QStringLiteral("S")));
    memAlergias->setPlainText(memo("ALER"));
    memObsPaciente->setPlainText(memo("OBS"));

    ShowFotoPaciente(query.FieldByName(QStringLiteral("FOTO")).AsBytes());
}

// Only JPEG and bitmap photographs are shown; anything else leaves the frame's "Sin Foto".
void TabPacientes::ShowFotoPaciente(const QByteArray& AFoto) {
    const auto caption =
        qScopeGuard([this] { lblSinFoto->setVisible(imgFotoPaciente->isEmpty()); });
    imgFotoPaciente->clear();
    if (!AFoto.isEmpty())
        ShowDocumentoPreview(AFoto, imgFotoPaciente);
}

// Nothing is written or reserved yet: the number shown is only a proposal, and the save's
// INSERT is what claims it.
void TabPacientes::btnNuevoPacienteClick() {
    Context().TouchActivity();
    FIsNewPaciente = true;
    edtHist->setText(QString::number(
        dmMain->GetNextId(QStringLiteral("gm_pacientes"), QStringLiteral("HISTORIA"))));
    for (QLineEdit* edit : {edtNombre, edtApp1, edtApp2, edtDNI})
        edit->clear();
    edtFNaci->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    cmbSexo->setEditText(QStringLiteral("M"));
    edtGrupoSang->clear();
    edtDireccion->clear();
    edtPoblacion->setText(QStringLiteral("ASPE"));
    edtCP->setText(QStringLiteral("03680"));
    edtProvincia->setText(QStringLiteral("ALICANTE"));
    for (QLineEdit* edit : {edtTelefono, edtMovil, edtEmail, edtPoliza})
        edit->clear();
    // Consent is the patient's act, recorded by whoever ticks the box: a new record never
    // starts with it, nor inherits it from the patient shown before.
    chkLOPD->setChecked(false);
    memAlergias->clear();
    memObsPaciente->clear();
    ShowFotoPaciente({});
    if (edtNombre->isVisible() && edtNombre->isEnabled())
        edtNombre->setFocus();
}

// The date of birth, the blood group and the photograph are shown, not stored, by this
// panel: neither statement writes them, and their boxes take no typing.
void TabPacientes::btnGuardarPacienteClick() {
    Context().TouchActivity();
    const QString nombre = Trimmed(edtNombre);
    if (nombre.isEmpty()) {
        MessageBoxes::warning(this, QStringLiteral("El nombre del paciente es obligatorio."));
        return;
    }
    bool isNumber = false;
    qint32 historia = edtHist->text().toInt(&isNumber, 10);
    if (!isNumber || historia <= 0)
        historia = dmMain->GetNextId(QStringLiteral("gm_pacientes"), QStringLiteral("HISTORIA"));
    const QString apellidos = TrimControl(Trimmed(edtApp1) + u' ' + Trimmed(edtApp2));
    const QString appNom = TrimControl(apellidos + QStringLiteral(", ") + nombre);

    TQuery query(dmMain->FDConn);
    query.SetSQL(FIsNewPaciente ? InsertSql : UpdateSql);
    BindPaciente(query, historia, apellidos, appNom);
    if (FIsNewPaciente) {
        // The number shown is tried first; when another workstation stored it meanwhile the
        // patient takes the next free one, and the panel shows the number stored.
        historia = dmMain->InsertWithNextId(
            QStringLiteral("gm_pacientes"), QStringLiteral("HISTORIA"),
            [&query](qint32 AKey) {
                query.ParamByName(QStringLiteral("hist")).SetInteger(AKey);
                query.ExecSQL();
            },
            historia);
        edtHist->setText(QString::number(historia));
    } else if (query.ExecSQL() == 0) {
        // The connection counts matched rows, so an UPDATE that changed nothing still counts
        // its row; none means the patient was never loaded here or is gone.
        WarnNothingSaved(this);
        return;
    }

    FIsNewPaciente = false;
    Context().SetCurrentHistoria(historia);
    dmMain->RegistrarAuditoria(
        7, QStringLiteral("HIST=%1 PACIENTE=%2").arg(QString::number(historia), appNom));
    MessageBoxes::information(
        this, QStringLiteral("Ficha clínica de paciente guardada y auditada correctamente."));
    LoadPacientes();
}

void TabPacientes::BindPaciente(TQuery& AQuery, qint32 AHistoria, const QString& AApellidos,
                                const QString& AAppNom) {
    const auto bindText = [&AQuery](const char* AName, const QString& AValue) {
        TdmMain::SetParamString(AQuery.ParamByName(QLatin1String(AName)), AValue);
    };
    AQuery.ParamByName(QStringLiteral("hist")).SetInteger(AHistoria);
    bindText("nom", Trimmed(edtNombre));
    bindText("app1", Trimmed(edtApp1));
    bindText("app2", Trimmed(edtApp2));
    bindText("apellidos", CutUtf16(AApellidos, ApellidosLimit));
    bindText("appnom", CutUtf16(AAppNom, AppNomLimit));
    bindText("dni", Trimmed(edtDNI));
    bindText("sexo", CutUtf16(TrimControl(cmbSexo->currentText()), 1));
    bindText("dir", Trimmed(edtDireccion));
    bindText("pob", Trimmed(edtPoblacion));
    bindText("cp", CutUtf16(Trimmed(edtCP), CPLimit));
    bindText("prov", Trimmed(edtProvincia));
    bindText("tel", Trimmed(edtTelefono));
    bindText("mov", Trimmed(edtMovil));
    bindText("email", Trimmed(edtEmail));
    bindText("poliza", Trimmed(edtPoliza));
    bindText("lopd", chkLOPD->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    TdmMain::SetParamMemo(AQuery.ParamByName(QStringLiteral("aler")),
                          MemoTextForDatabase(MemoEditorText(memAlergias)));
    TdmMain::SetParamMemo(AQuery.ParamByName(QStringLiteral("obs")),
                          MemoTextForDatabase(MemoEditorText(memObsPaciente)));
}
