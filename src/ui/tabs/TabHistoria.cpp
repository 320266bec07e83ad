// The clinical history tab: the page, the visit list and the visit editor. The section kinds
// and the sections of the current visit are in TabHistoriaSecciones.cpp.

#include "TabHistoria.h"

#include "AppFonts.h"
#include "DataGrid.h"
#include "EnterKeyFilter.h"
#include "ElidedLabel.h"
#include "GridWidth.h"
#include "ErrorGuard.h"
#include "MemoText.h"
#include "MessageBoxes.h"
#include "NothingSaved.h"
#include "SuspendedRedraw.h"
#include "TabLook.h"
#include "TextRules.h"
#include "WorkstationContext.h"
#include "uDMMain.h"
#include "uSecurityCrypto.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The blanks inside the text are as every workstation of the practice sends it.
const QString VisitasSql = QStringLiteral(
    "SELECT v.ID, v.HISTORIA, p.APPNOM AS PACIENTE, v.FECHA,        m.NOMBRE AS FACULTATIVO, "
    "v.MOTIVOC, v.VISTO FROM gm_visitas v LEFT JOIN gm_pacientes p ON p.HISTORIA = v.HISTORIA "
    "LEFT JOIN gm_medicos m ON m.ID = v.MEDICO WHERE (:solo_pac = 0 OR v.HISTORIA = :hist)   AND "
    "(:filtro = '' OR p.APPNOM LIKE :like_f OR v.MOTIVOC LIKE :like_f OR m.NOMBRE LIKE :like_f) "
    "ORDER BY v.ID DESC LIMIT 250");
// The list query carries the motive but not the notes, so each visit's editors are filled from
// this single-row read of the stored text.
const QString VisitaSql = QStringLiteral("SELECT MOTIVOC, OBS FROM gm_visitas WHERE ID = :id");
// Only the key, patient, doctor, motive, notes and inserting user are bound. The date, insert time
// and the SEGURO, TARIFA and VISTO values are fixed in the statement itself.
const QString NuevaVisitaSql = QStringLiteral(
    "INSERT INTO gm_visitas (ID, HISTORIA, FECHA, MEDICO, SEGURO, TARIFA, VISTO, MOTIVOC, OBS, "
    "USRINS, FECINS) VALUES (:id, :hist, NOW(), :med, 1, 0, 'S', :mot, :obs, :usr, NOW())");
// Only the motive, notes and modifier stamp change. The visit's patient, doctor, date and seen
// flag stay as they were inserted.
const QString GuardarVisitaSql =
    QStringLiteral("UPDATE gm_visitas SET MOTIVOC = :mot, OBS = :obs, USRMOD = :usr, FECMOD = "
                   "NOW() WHERE ID = :id");

// Passed to CreatePanelSplitter as the size of the visit list above the visit's detail group.
constexpr int VisitasGridHeight = 320;

// Every new visit starts with this motive. The user changes it afterwards in the editor and saves
// it with Guardar Visita.
const QString MotivoNuevaVisita = QStringLiteral("CONSULTA EN CLÍNICA");
// NewRowDoctorID falls back to this key when no positive doctor is signed in, so a new visit's
// MEDICO and USRINS are never zero or negative.
constexpr qint32 AdministratorDoctorKey = 3;

// Action values passed to RegistrarAuditoria. A new visit and a saved visit share AccionVisita and
// differ only in their NUEVA_VISITA or MOD_EVOLUCION text.
constexpr int AccionHistoria = 5;
constexpr int AccionVisita = 8;

const QColor HistTopColour(0xF3, 0xF3, 0xF3);
const QColor PacienteActivoColour(0x12, 0x26, 0x4C);

// With autoDefault off, a focused button does not become a default button for Enter. Enter in the
// search box reaches btnFiltrarVisitasClick through RunOnEnter.
QPushButton* TabButton(QWidget* AParent, const char* AName, const QString& AText, bool ABold) {
    auto* button = new QPushButton(AText, AParent);
    button->setObjectName(QLatin1String(AName));
    button->setFont(AppFonts::windowFont(13, ABold));
    button->setAutoDefault(false);
    return button;
}

// The vertical scroll bar is always shown, so the text width does not change when the notes first
// grow past the visible area.
QPlainTextEdit* Memo(QWidget* AParent, const char* AName) {
    auto* memo = new QPlainTextEdit(AParent);
    memo->setObjectName(QLatin1String(AName));
    memo->setFont(AppFonts::windowFont(13));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

// Runs inside the InsertWithNextId callback with the key it offers. The same doctor goes into both
// MEDICO and USRINS, and the notes start as an empty memo.
void NuevaVisita(qint32 AId, qint32 AHistoria, qint32 AMedico) {
    TQuery query(dmMain->FDConn);
    query.SetSQL(NuevaVisitaSql);
    query.ParamByName(QStringLiteral("id")).SetInteger(AId);
    query.ParamByName(QStringLiteral("hist")).SetInteger(AHistoria);
    query.ParamByName(QStringLiteral("med")).SetInteger(AMedico);
    TdmMain::SetParamString(query.ParamByName(QStringLiteral("mot")), MotivoNuevaVisita);
    TdmMain::SetParamMemo(query.ParamByName(QStringLiteral("obs")), QString());
    query.ParamByName(QStringLiteral("usr")).SetInteger(AMedico);
    query.ExecSQL();
}

// The rows the UPDATE matched: 0 when the visit is gone.
qint64 GuardarVisita(qint32 AId, const QString& AMotivo, const QString& AObs) {
    TQuery query(dmMain->FDConn);
    query.SetSQL(GuardarVisitaSql);
    // The motive is trimmed of control characters. The notes go through MemoTextForDatabase, the
    // counterpart of the MemoTextForEditor read in qryVisitasAfterScroll.
    TdmMain::SetParamString(query.ParamByName(QStringLiteral("mot")), TrimControl(AMotivo));
    TdmMain::SetParamMemo(query.ParamByName(QStringLiteral("obs")), MemoTextForDatabase(AObs));
    // The administrator's -1 is recorded as it is: the modifier is who signed in.
    query.ParamByName(QStringLiteral("usr")).SetInteger(dmMain->CurrentDoctorID());
    query.ParamByName(QStringLiteral("id")).SetInteger(AId);
    // btnGuardarVisitaClick reads a count of 0 as a visit removed elsewhere. It then skips the
    // audit row and the confirmation.
    return query.ExecSQL();
}

} // namespace

TabHistoria::TabHistoria(WorkstationContext& AContext, QWidget* AParent)
    : WorkstationTab("tsHistoria", AContext, AParent) {
    // Both queries exist before the panels are built: CreateVisitasPanel binds dbgVisitas to
    // qryVisitas, and ClearVisitaEditors closes qryResultados.
    qryVisitas = new TQuery(dmMain->FDConn, this);
    qryResultados = new TQuery(dmMain->FDConn, this);
    CreateHistoriaTopBar();
    CreateVisitasPanel();
    CreateResultadosPanel();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->setSpacing(8);
    // The visit column is as wide as the visit list's columns, from its designed width up to
    // what leaves the sections their minimum; a window narrower than designed takes width from
    // the visits, so that neither side overlaps.
    body->addWidget(pnlVisitasLeft);
    body->addWidget(grpResultadosSeccion, 1);
    // Needs dbgVisitas, pnlVisitasLeft and grpResultadosSeccion, so it can only come after the
    // three Create calls and the two addWidget calls.
    new GridWidth(dbgVisitas, body, pnlVisitasLeft, VisitasColumnWidth, grpResultadosSeccion,
                  SeccionesMinimumWidth);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(pnlHistTop);
    page->addLayout(body, 1);

    // Only the user's click re-runs the list: the history button checks the box by code and
    // runs the list itself.
    connectGuarded(chkSoloPacienteActualVis, &QCheckBox::clicked, this,
                   &TabHistoria::chkSoloPacienteActualVisClick);
    connectGuarded(btnFiltrarVisitas, &QPushButton::clicked, this,
                   &TabHistoria::btnFiltrarVisitasClick);
    RunOnEnter(edtBuscarVisita, this, [this] { btnFiltrarVisitasClick(); });
    connectGuarded(btnNuevaVisita, &QPushButton::clicked, this, &TabHistoria::btnNuevaVisitaClick);
    connectGuarded(btnGuardarVisita, &QPushButton::clicked, this,
                   &TabHistoria::btnGuardarVisitaClick);
    connectGuarded(btnGuardarResultado, &QPushButton::clicked, this,
                   &TabHistoria::btnGuardarResultadoClick);
    // Not through the guard: the grids guard the user's own moves, and a row made current by a
    // loader lets its error end the loader's action.
    dbgVisitas->SetRowChangeHandler([this] { qryVisitasAfterScroll(); });
    dbgResultados->SetRowChangeHandler([this] { qryResultadosAfterScroll(); });
    // A plain connect: ShowPacienteActivo only sets the label's text and reruns no query.
    connect(&Context(), &WorkstationContext::CurrentPatientChanged, this,
            &TabHistoria::ShowPacienteActivo);
}

void TabHistoria::CreateHistoriaTopBar() {
    pnlHistTop = new QWidget(this);
    pnlHistTop->setObjectName(QStringLiteral("pnlHistTop"));
    pnlHistTop->setFixedHeight(48);
    pnlHistTop->setAutoFillBackground(true);
    QPalette colours = pnlHistTop->palette();
    colours.setColor(QPalette::Window, HistTopColour);
    pnlHistTop->setPalette(colours);

    // A long name is elided with the whole line as its tooltip, before the filter controls
    // beside it are squeezed.
    lblPacienteActivoHist =
        new ElidedLabel(QStringLiteral("Paciente Seleccionado: (Todos)"), pnlHistTop);
    lblPacienteActivoHist->setObjectName(QStringLiteral("lblPacienteActivoHist"));
    lblPacienteActivoHist->setFont(AppFonts::windowFont(14, true));
    colours = lblPacienteActivoHist->palette();
    colours.setColor(QPalette::WindowText, PacienteActivoColour);
    lblPacienteActivoHist->setPalette(colours);

    chkSoloPacienteActualVis =
        new QCheckBox(QStringLiteral("Filtrar solo paciente seleccionado"), pnlHistTop);
    chkSoloPacienteActualVis->setObjectName(QStringLiteral("chkSoloPacienteActualVis"));
    // Checked from the start, so with a patient current the first list shows only that patient's
    // visits. With none current, LoadVisitas ignores the box.
    chkSoloPacienteActualVis->setChecked(true);
    edtBuscarVisita = new QLineEdit(pnlHistTop);
    edtBuscarVisita->setObjectName(QStringLiteral("edtBuscarVisita"));
    edtBuscarVisita->setMinimumWidth(100);
    edtBuscarVisita->setMaximumWidth(220);
    edtBuscarVisita->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnFiltrarVisitas = TabButton(pnlHistTop, "btnFiltrarVisitas", QStringLiteral("Buscar"), false);
    btnNuevaVisita =
        TabButton(pnlHistTop, "btnNuevaVisita", QStringLiteral("Registrar Nueva Visita"), true);

    auto* bar = new QHBoxLayout(pnlHistTop);
    bar->setContentsMargins(12, 0, 12, 0);
    bar->setSpacing(12);
    for (QWidget* control :
         {static_cast<QWidget*>(lblPacienteActivoHist),
          static_cast<QWidget*>(chkSoloPacienteActualVis), static_cast<QWidget*>(edtBuscarVisita),
          static_cast<QWidget*>(btnFiltrarVisitas), static_cast<QWidget*>(btnNuevaVisita)})
        bar->addWidget(control);
    // A zero stretch after the controls takes up the spare width, so the bar keeps its controls at
    // their own sizes and packs them from the left.
    bar->addStretch(0);
}

// Follows every patient row that becomes current in the Patients tab, from the first one on.
void TabHistoria::ShowPacienteActivo(qint32 AHistoria, const QString& ANombre) {
    lblPacienteActivoHist->setText(
        QStringLiteral("Paciente Activo: [%1] %2").arg(QString::number(AHistoria), ANombre));
}

void TabHistoria::CreateVisitasPanel() {
    pnlVisitasLeft = new QWidget(this);
    pnlVisitasLeft->setObjectName(QStringLiteral("pnlVisitasLeft"));

    dbgVisitas = new DataGrid(pnlVisitasLeft);
    dbgVisitas->setObjectName(QStringLiteral("dbgVisitas"));
    dbgVisitas->SetQuery(qryVisitas);

    grpDetalleVisita =
        new QGroupBox(QStringLiteral(" Evolución y Notas Clínicas de la Visita "), pnlVisitasLeft);
    grpDetalleVisita->setObjectName(QStringLiteral("grpDetalleVisita"));
    grpDetalleVisita->setFont(AppFonts::windowFont(13, true));
    lblMotivoVis = new QLabel(QStringLiteral("Motivo de Consulta:"), grpDetalleVisita);
    lblMotivoVis->setObjectName(QStringLiteral("lblMotivoVis"));
    lblMotivoVis->setFont(AppFonts::windowFont(13));
    edtMotivoVisita = new QLineEdit(grpDetalleVisita);
    edtMotivoVisita->setObjectName(QStringLiteral("edtMotivoVisita"));
    edtMotivoVisita->setFont(AppFonts::windowFont(13));
    btnGuardarVisita =
        TabButton(grpDetalleVisita, "btnGuardarVisita", QStringLiteral("Guardar Visita"), true);
    memObsVisita = Memo(grpDetalleVisita, "memObsVisita");

    auto* motivo = new QHBoxLayout;
    motivo->addWidget(lblMotivoVis);
    motivo->addWidget(edtMotivoVisita, 1);
    motivo->addWidget(btnGuardarVisita);
    auto* detalle = new QVBoxLayout(grpDetalleVisita);
    detalle->addLayout(motivo);
    detalle->addWidget(memObsVisita, 1);

    auto* column = new QVBoxLayout(pnlVisitasLeft);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(CreatePanelSplitter(pnlVisitasLeft, "splVisitas", Qt::Vertical, dbgVisitas,
                                          grpDetalleVisita, dbgVisitas, VisitasGridHeight));
}

// For example, a signed-in doctor 12 gives 12, while the administrator's -1 or a 0 gives
// AdministratorDoctorKey.
qint32 TabHistoria::NewRowDoctorID() {
    const qint32 medico = dmMain->CurrentDoctorID();
    return medico > 0 ? medico : AdministratorDoctorKey;
}

void TabHistoria::LoadVisitas() {
    // Without a connection the list, the editors and FCurrentVisitaID are left as they were.
    if (!dmMain->FDConn.IsConnected())
        return;
    const QString busqueda = TrimControl(edtBuscarVisita->text());
    const qint32 historia = Context().CurrentHistoria();
    {
        const SuspendedRedraw redraw(dbgVisitas);
        qryVisitas->Close();
        qryVisitas->SetSQL(VisitasSql);
        // The patient filter needs both the box and a current patient. With history 0 and the box
        // checked, solo_pac is 0 and every patient's visits are listed.
        const bool soloPaciente = chkSoloPacienteActualVis->isChecked() && historia > 0;
        qryVisitas->ParamByName(QStringLiteral("solo_pac")).SetInteger(soloPaciente ? 1 : 0);
        qryVisitas->ParamByName(QStringLiteral("hist")).SetInteger(historia);
        TdmMain::SetParamString(qryVisitas->ParamByName(QStringLiteral("filtro")), busqueda);
        // A search for "tos" binds "%tos%". An empty search binds an empty filtro, which makes the
        // whole search condition true.
        TdmMain::SetParamString(qryVisitas->ParamByName(QStringLiteral("like_f")),
                                u'%' + busqueda + u'%');
        // A list with rows makes its first row current, which loads that visit.
        qryVisitas->Open();
    }
    // An empty list makes no row current, so qryVisitasAfterScroll never runs. Zeroing the ID
    // stops Guardar Visita from writing to the visit shown before.
    if (qryVisitas->IsEmpty()) {
        FCurrentVisitaID = 0;
        ClearVisitaEditors();
    }
}

// The selected section kind stays: it is the user's choice for the next section.
void TabHistoria::ClearVisitaEditors() {
    edtMotivoVisita->clear();
    memObsVisita->clear();
    // Closing the query empties the section grid bound to it, so no section of the previous visit
    // stays listed.
    qryResultados->Close();
    memResultadoTexto->clear();
}

void TabHistoria::qryVisitasAfterScroll() {
    const std::optional<TField> id = dbgVisitas->CurrentField(u"ID");
    if (!id)
        return;
    // Set before the read, because both Guardar Visita and LoadResultados work on this ID.
    FCurrentVisitaID = id->AsInteger();
    {
        TQuery visita(dmMain->FDConn);
        visita.SetSQL(VisitaSql);
        visita.ParamByName(QStringLiteral("id")).SetInteger(FCurrentVisitaID);
        visita.Open();
        // If the visit has gone from the table, the editors keep their previous text. The sections
        // still load for the new ID.
        if (!visita.IsEmpty()) {
            edtMotivoVisita->setText(
                TrimControl(visita.FieldByName(QStringLiteral("MOTIVOC")).AsString()));
            // The stored notes may be RTF. They are reduced to plain text, then prepared for the
            // editor.
            memObsVisita->setPlainText(MemoTextForEditor(
                RtfToPlainText(visita.FieldByName(QStringLiteral("OBS")).AsString())));
        }
    }
    // The sections follow the visit in every case, including a row made current by LoadVisitas
    // opening the list.
    LoadResultados(FCurrentVisitaID);
}

void TabHistoria::chkSoloPacienteActualVisClick() {
    Context().TouchActivity();
    LoadVisitas();
}

void TabHistoria::btnFiltrarVisitasClick() {
    Context().TouchActivity();
    LoadVisitas();
}

// The window has selected this tab by code, which is not the user's choice of tab: the list
// runs here, once.
void TabHistoria::btnIrHistoriaClick() {
    Context().TouchActivity();
    // Checking the box by code emits no clicked signal, so chkSoloPacienteActualVisClick does not
    // run and the list loads only once.
    chkSoloPacienteActualVis->setChecked(true);
    LoadVisitas();
    const qint32 historia = Context().CurrentHistoria();
    // An audit row is written only when a patient is current. With no patient the list shows every
    // visit and nothing is recorded.
    if (historia > 0)
        dmMain->RegistrarAuditoria(AccionHistoria,
                                   QStringLiteral("HIST=%1 CONSULTA_HISTORIA").arg(historia));
}

void TabHistoria::btnNuevaVisitaClick() {
    Context().TouchActivity();
    const qint32 historia = Context().CurrentHistoria();
    if (historia <= 0) {
        MessageBoxes::warning(this,
                              QStringLiteral("Seleccione primero un paciente en la pestaña de "
                                             "Pacientes."));
        return;
    }
    // InsertWithNextId returns the key it used, and the audit text quotes it, e.g. "HIST=1234
    // VISITA=5678 NUEVA_VISITA". NewRowDoctorID is evaluated inside the callback for each key
    // offered.
    const qint32 visita = dmMain->InsertWithNextId(
        QStringLiteral("gm_visitas"), QStringLiteral("ID"),
        [&](qint32 AKey) { NuevaVisita(AKey, historia, NewRowDoctorID()); });
    dmMain->RegistrarAuditoria(
        AccionVisita, QStringLiteral("HIST=%1 VISITA=%2 NUEVA_VISITA").arg(historia).arg(visita));
    LoadVisitas();
}

void TabHistoria::btnGuardarVisitaClick() {
    Context().TouchActivity();
    // With no current visit, as after an empty list, the click does nothing beyond recording
    // activity.
    if (FCurrentVisitaID <= 0)
        return;
    if (GuardarVisita(FCurrentVisitaID, edtMotivoVisita->text(), MemoEditorText(memObsVisita)) ==
        0) {
        // Removed meanwhile by another workstation: the editors keep the text for the user.
        WarnNothingSaved(this);
        return;
    }
    // Written only once the UPDATE matched a row. The history quoted is the patient current in the
    // context.
    dmMain->RegistrarAuditoria(AccionVisita, QStringLiteral("HIST=%1 VISITA=%2 MOD_EVOLUCION")
                                                 .arg(Context().CurrentHistoria())
                                                 .arg(FCurrentVisitaID));
    MessageBoxes::information(
        this, QStringLiteral("Evolución clínica de la visita actualizada y auditada."));
    // The reload makes the list's first row current, which refills the editors from the stored
    // text.
    LoadVisitas();
}
