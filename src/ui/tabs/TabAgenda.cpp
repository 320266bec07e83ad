// The Agenda tab: the practice's appointments, newest first, searched by person, reason or
// date, and the seen flag of the selected one. Appointments reach the table from elsewhere;
// this tab changes nothing but that flag.

#include "TabAgenda.h"

#include "DataGrid.h"
#include "EnterKeyFilter.h"
#include "ErrorGuard.h"
#include "NothingSaved.h"
#include "SuspendedRedraw.h"
#include "TabLook.h"
#include "WorkstationContext.h"
#include "uDMMain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The quoted ':' inside CONCAT is a literal, not a parameter.
const QString AgendaSql = QStringLiteral(
    "SELECT ID, IDAGENDA, DATE(FECHA) AS DIA, CONCAT(HORAINI, ':', MININI) AS HORA,        "
    "HISTORIA, NOMBRE, APP1, APP2, TELEFONO, MOTIVOC, VISTO FROM gm_apuntes WHERE (:f = '' OR "
    "NOMBRE LIKE :lf OR APP1 LIKE :lf OR APP2 LIKE :lf OR MOTIVOC LIKE :lf OR CAST(FECHA AS "
    "CHAR) LIKE :lf) ORDER BY FECHA DESC, HORAINI DESC, MININI DESC LIMIT 300");

const QString ToggleSeenSql =
    QStringLiteral("UPDATE gm_apuntes SET VISTO = :v, FECMOD = NOW() WHERE ID = :id");

// A flag counts as yes only when it reads S once trimmed, in either case; anything else,
// empty and NULL included, is no and becomes yes.
QString ToggledSeenFlag(const QString& AVisto) {
    return SameTextAscii(TrimControl(AVisto), QStringLiteral("S")) ? QStringLiteral("N")
                                                                   : QStringLiteral("S");
}

} // namespace

TabAgenda::TabAgenda(WorkstationContext& AContext, QWidget* AParent)
    : WorkstationTab("tsAgenda", AContext, AParent) {
    qryAgenda = new TQuery(dmMain->FDConn, this);
    qryAgenda->setObjectName(QStringLiteral("qryAgenda"));

    pnlAgendaTop = CreateTopBand(this, "pnlAgendaTop");
    lblFiltroCita = CreateNamedLabel(pnlAgendaTop, "lblFiltroCita",
                                     QStringLiteral("Buscar Cita (Paciente / Fecha):"));
    edtBuscarCita = CreateNamedEdit(pnlAgendaTop, "edtBuscarCita");
    edtBuscarCita->setMinimumWidth(260);
    btnFiltrarCitas =
        CreateNamedButton(pnlAgendaTop, "btnFiltrarCitas", QStringLiteral("Filtrar Citas"));
    btnMarcarVisto =
        CreateNamedButton(pnlAgendaTop, "btnMarcarVisto", QStringLiteral("Conmutar Estado VISTO"));
    QHBoxLayout* band = TopBandLayout(pnlAgendaTop);
    band->addWidget(lblFiltroCita);
    band->addWidget(edtBuscarCita);
    band->addWidget(btnFiltrarCitas);
    band->addSpacing(16);
    band->addWidget(btnMarcarVisto);
    band->addStretch(1);

    dbgAgenda = CreateListGrid(this, "dbgAgenda", qryAgenda);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(pnlAgendaTop);
    page->addWidget(dbgAgenda, 1);

    connectGuarded(btnFiltrarCitas, &QPushButton::clicked, this, &TabAgenda::btnFiltrarCitasClick);
    RunOnEnter(edtBuscarCita, this, [this] { btnFiltrarCitasClick(); });
    connectGuarded(btnMarcarVisto, &QPushButton::clicked, this, &TabAgenda::btnMarcarVistoClick);
}

void TabAgenda::LoadAgenda() {
    if (!dmMain->FDConn.IsConnected())
        return;
    const QString search = TrimControl(edtBuscarCita->text());
    const SuspendedRedraw redraw(dbgAgenda);
    qryAgenda->SetSQL(AgendaSql);
    TdmMain::SetParamString(qryAgenda->ParamByName(QStringLiteral("f")), search);
    TdmMain::SetParamString(qryAgenda->ParamByName(QStringLiteral("lf")),
                            QLatin1Char('%') + search + QLatin1Char('%'));
    qryAgenda->Open();
    // The grid drops its display handlers with every new result.
    dbgAgenda->SetDisplayHandler(u"TELEFONO", &WorkstationContext::PhoneGetText);
}

void TabAgenda::btnFiltrarCitasClick() {
    Context().TouchActivity();
    LoadAgenda();
}

// The toggled appointment is not selected again: the reload makes the first row current.
// An appointment removed meanwhile by another workstation matches no row; the list then
// shows it is gone and the user is told that nothing changed.
void TabAgenda::btnMarcarVistoClick() {
    Context().TouchActivity();
    const std::optional<TField> id = dbgAgenda->CurrentField(u"ID");
    if (!id)
        return;
    const std::optional<TField> visto = dbgAgenda->CurrentField(u"VISTO");
    const QString newFlag = ToggledSeenFlag(visto ? visto->AsString() : QString());

    qint64 matched = 0;
    {
        TQuery update(dmMain->FDConn);
        update.SetSQL(ToggleSeenSql);
        TdmMain::SetParamString(update.ParamByName(QStringLiteral("v")), newFlag);
        update.ParamByName(QStringLiteral("id")).SetInteger(id->AsInteger());
        matched = update.ExecSQL();
    }
    LoadAgenda();
    if (matched == 0)
        WarnNothingSaved(this);
}
