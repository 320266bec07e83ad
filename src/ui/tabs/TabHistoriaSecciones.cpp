// The clinical history tab's structured sections: the list of section kinds, the sections of
// the current visit and the section editor.

#include "TabHistoria.h"

#include "AppFonts.h"
#include "DataGrid.h"
#include "ElidingComboBox.h"
#include "MemoText.h"
#include "MessageBoxes.h"
#include "NothingSaved.h"
#include "SuspendedRedraw.h"
#include "TabLook.h"
#include "TextRules.h"
#include "WorkstationContext.h"
#include "uDMMain.h"
#include "uSecurityCrypto.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString ParrafosSql =
    QStringLiteral("SELECT ID, NOMBRE FROM gm_parrafos WHERE ID > 0 AND NOMBRE IS NOT NULL AND "
                   "TRIM(NOMBRE) <> '' ORDER BY ID ASC");
const QString ResultadosSql = QStringLiteral(
    "SELECT r.ID, r.VISITA, r.PARRAFO, pa.NOMBRE AS SECCION, r.FECHA, m.NOMBRE AS MEDICO_NOM "
    "FROM gm_resultados r LEFT JOIN gm_parrafos pa ON pa.ID = r.PARRAFO LEFT JOIN gm_medicos m "
    "ON m.ID = r.MEDICO WHERE r.VISITA = :vis ORDER BY r.PARRAFO ASC, r.ID ASC");
const QString ResultadoSql = QStringLiteral("SELECT MEMO FROM gm_resultados WHERE ID = :id");
const QString ActualizarResultadoSql =
    QStringLiteral("UPDATE gm_resultados SET MEMO = :memo, FECHA = NOW() WHERE ID = :id");
const QString NuevoResultadoSql = QStringLiteral(
    "INSERT INTO gm_resultados (ID, VISITA, MEDICO, PARRAFO, FECHA, ACTIVO, MEMO) VALUES (:id, "
    ":vis, :med, :par, NOW(), 'S', :memo)");

constexpr int AccionSeccion = 6;
constexpr int ResultadosGridHeight = 220;

// The rows the UPDATE matched: 0 when the section is gone.
qint64 ActualizarResultado(qint32 AId, const QString& ATexto) {
    TQuery query(dmMain->FDConn);
    query.SetSQL(ActualizarResultadoSql);
    TdmMain::SetParamMemo(query.ParamByName(QStringLiteral("memo")), MemoTextForDatabase(ATexto));
    query.ParamByName(QStringLiteral("id")).SetInteger(AId);
    return query.ExecSQL();
}

// A key another workstation stored meanwhile is passed over for the next one.
void NuevoResultado(qint32 AVisita, qint32 AMedico, qint32 AParrafo, const QString& ATexto) {
    TQuery query(dmMain->FDConn);
    query.SetSQL(NuevoResultadoSql);
    query.ParamByName(QStringLiteral("vis")).SetInteger(AVisita);
    query.ParamByName(QStringLiteral("med")).SetInteger(AMedico);
    query.ParamByName(QStringLiteral("par")).SetInteger(AParrafo);
    TdmMain::SetParamMemo(query.ParamByName(QStringLiteral("memo")), MemoTextForDatabase(ATexto));
    dmMain->InsertWithNextId(QStringLiteral("gm_resultados"), QStringLiteral("ID"),
                             [&query](qint32 AKey) {
                                 query.ParamByName(QStringLiteral("id")).SetInteger(AKey);
                                 query.ExecSQL();
                             });
}

} // namespace

void TabHistoria::CreateResultadosPanel() {
    grpResultadosSeccion = new QGroupBox(
        QStringLiteral(
            " Secciones Estructuradas de Historia Clínica (gm_resultados / gm_parrafos) "),
        this);
    grpResultadosSeccion->setObjectName(QStringLiteral("grpResultadosSeccion"));
    grpResultadosSeccion->setFont(AppFonts::windowFont(13, true));

    dbgResultados = new DataGrid(grpResultadosSeccion);
    dbgResultados->setObjectName(QStringLiteral("dbgResultados"));
    dbgResultados->SetQuery(qryResultados);

    pnlResultadoEditor = new QWidget(grpResultadosSeccion);
    pnlResultadoEditor->setObjectName(QStringLiteral("pnlResultadoEditor"));
    lblSeccionParrafo = new QLabel(QStringLiteral("Sección Clínica:"), pnlResultadoEditor);
    lblSeccionParrafo->setObjectName(QStringLiteral("lblSeccionParrafo"));
    lblSeccionParrafo->setFont(AppFonts::windowFont(13, true));
    // A section kind's name may be longer than the room beside its caption.
    cmbParrafoSeccion = new ElidingComboBox(pnlResultadoEditor);
    cmbParrafoSeccion->setObjectName(QStringLiteral("cmbParrafoSeccion"));
    cmbParrafoSeccion->setFont(AppFonts::windowFont(13));
    cmbParrafoSeccion->setMinimumContentsLength(12);
    cmbParrafoSeccion->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btnGuardarResultado =
        new QPushButton(QStringLiteral("Guardar Sección Clínica"), pnlResultadoEditor);
    btnGuardarResultado->setObjectName(QStringLiteral("btnGuardarResultado"));
    btnGuardarResultado->setFont(AppFonts::windowFont(13, true));
    btnGuardarResultado->setAutoDefault(false);
    memResultadoTexto = new QPlainTextEdit(pnlResultadoEditor);
    memResultadoTexto->setObjectName(QStringLiteral("memResultadoTexto"));
    memResultadoTexto->setFont(AppFonts::windowFont(13));
    memResultadoTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* seccion = new QHBoxLayout;
    seccion->addWidget(lblSeccionParrafo);
    seccion->addWidget(cmbParrafoSeccion, 1);
    seccion->addWidget(btnGuardarResultado);
    auto* editor = new QVBoxLayout(pnlResultadoEditor);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->addLayout(seccion);
    editor->addWidget(memResultadoTexto, 1);

    auto* group = new QVBoxLayout(grpResultadosSeccion);
    group->addWidget(CreatePanelSplitter(grpResultadosSeccion, "splResultados", Qt::Vertical,
                                         dbgResultados, pnlResultadoEditor, dbgResultados,
                                         ResultadosGridHeight));
}

void TabHistoria::LoadParrafos() {
    cmbParrafoSeccion->clear();
    if (!dmMain->FDConn.IsConnected())
        return;
    TQuery parrafos(dmMain->FDConn);
    parrafos.SetSQL(ParrafosSql);
    parrafos.Open();
    // Every kind the statement gives is listed, a name of tabs or line breaks included (the
    // server's TRIM drops spaces only): a stored section of that kind must find its kind here,
    // or saving it would file it under whichever kind the list showed. Only the shown name
    // loses its surrounding blanks.
    for (; !parrafos.Eof(); parrafos.Next()) {
        const qint32 id = parrafos.FieldByName(QStringLiteral("ID")).AsInteger();
        const QString nombre =
            TrimControl(parrafos.FieldByName(QStringLiteral("NOMBRE")).AsString());
        cmbParrafoSeccion->addItem(QStringLiteral("[%1] %2").arg(QString::number(id), nombre), id);
    }
    if (cmbParrafoSeccion->count() > 0)
        cmbParrafoSeccion->setCurrentIndex(0);
}

// Runs only while a visit list is open, so the connection was open a moment ago.
void TabHistoria::LoadResultados(qint32 AVisita) {
    {
        const SuspendedRedraw redraw(dbgResultados);
        qryResultados->Close();
        qryResultados->SetSQL(ResultadosSql);
        qryResultados->ParamByName(QStringLiteral("vis")).SetInteger(AVisita);
        // A list with rows makes its first row current, which loads that section.
        qryResultados->Open();
    }
    if (qryResultados->IsEmpty())
        memResultadoTexto->clear();
}

// A section whose kind is not in the list (no usable name) leaves the list where it was.
void TabHistoria::qryResultadosAfterScroll() {
    const std::optional<TField> id = dbgResultados->CurrentField(u"ID");
    const std::optional<TField> parrafo = dbgResultados->CurrentField(u"PARRAFO");
    if (!id || !parrafo)
        return;
    const int item = cmbParrafoSeccion->findData(parrafo->AsInteger());
    if (item >= 0)
        cmbParrafoSeccion->setCurrentIndex(item);

    TQuery resultado(dmMain->FDConn);
    resultado.SetSQL(ResultadoSql);
    resultado.ParamByName(QStringLiteral("id")).SetInteger(id->AsInteger());
    resultado.Open();
    if (!resultado.IsEmpty())
        memResultadoTexto->setPlainText(MemoTextForEditor(
            RtfToPlainText(resultado.FieldByName(QStringLiteral("MEMO")).AsString())));
}

// The grid's current row is updated only when it is of the chosen kind; any other case adds
// a section, even when the visit has one of that kind in another row.
void TabHistoria::btnGuardarResultadoClick() {
    Context().TouchActivity();
    if (FCurrentVisitaID <= 0 || cmbParrafoSeccion->currentIndex() < 0) {
        MessageBoxes::warning(
            this, QStringLiteral("Seleccione una visita activa y una sección clínica."));
        return;
    }
    const qint32 seccion = cmbParrafoSeccion->currentData().toInt();
    const QString texto = MemoEditorText(memResultadoTexto);
    const std::optional<TField> parrafo = dbgResultados->CurrentField(u"PARRAFO");
    if (parrafo && parrafo->AsInteger() == seccion) {
        if (ActualizarResultado(dbgResultados->CurrentField(u"ID")->AsInteger(), texto) == 0) {
            // Removed meanwhile by another workstation: the editor keeps the text.
            WarnNothingSaved(this);
            return;
        }
    } else {
        NuevoResultado(FCurrentVisitaID, NewRowDoctorID(), seccion, texto);
    }
    dmMain->RegistrarAuditoria(AccionSeccion,
                               QStringLiteral("HIST=%1 VISITA=%2 SECCION=%3 GUARDADA")
                                   .arg(Context().CurrentHistoria())
                                   .arg(FCurrentVisitaID)
                                   .arg(seccion));
    LoadResultados(FCurrentVisitaID);
}
