// The Audit log tab: the newest rows of the audit trail with the practitioner's name, searched
// by comment, workstation or practitioner. It only reads, and writes no audit row of its own.

#include "TabAuditoria.h"

#include "DataGrid.h"
#include "EnterKeyFilter.h"
#include "ErrorGuard.h"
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

// Rows of the administrator and of sign-ins before anyone signed in carry a key that names
// no practitioner; the search looks at the name itself, so it never matches that label.
const QString AuditoriaSql = QStringLiteral(
    "SELECT l.FECHA, l.USUARIO, COALESCE(m.NOMBRE, 'SISTEMA / ADMIN') AS PROFESIONAL,        "
    "l.ACCION, l.IP4, l.PC, l.COMENTARIO FROM gl_tabla l LEFT JOIN gm_medicos m ON m.ID = "
    "l.USUARIO WHERE (:f = '' OR l.COMENTARIO LIKE :lf OR l.PC LIKE :lf OR l.IP4 LIKE :lf OR "
    "m.NOMBRE LIKE :lf) ORDER BY l.FECHA DESC LIMIT 400");

} // namespace

TabAuditoria::TabAuditoria(WorkstationContext& AContext, QWidget* AParent)
    : WorkstationTab("tsAuditoria", AContext, AParent) {
    qryAuditoria = new TQuery(dmMain->FDConn, this);
    qryAuditoria->setObjectName(QStringLiteral("qryAuditoria"));

    pnlAuditTop = CreateTopBand(this, "pnlAuditTop");
    lblBuscarAudit = CreateNamedLabel(pnlAuditTop, "lblBuscarAudit",
                                      QStringLiteral("Filtrar Trazas RGPD (HIST=, VISITA=, PC):"));
    edtBuscarAuditoria = CreateNamedEdit(pnlAuditTop, "edtBuscarAuditoria");
    edtBuscarAuditoria->setMinimumWidth(260);
    btnFiltrarAuditoria =
        CreateNamedButton(pnlAuditTop, "btnFiltrarAuditoria", QStringLiteral("Consultar Log"));
    QHBoxLayout* band = TopBandLayout(pnlAuditTop);
    band->addWidget(lblBuscarAudit);
    band->addWidget(edtBuscarAuditoria);
    band->addWidget(btnFiltrarAuditoria);
    band->addStretch(1);

    dbgAuditoria = CreateListGrid(this, "dbgAuditoria", qryAuditoria);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(pnlAuditTop);
    page->addWidget(dbgAuditoria, 1);

    connectGuarded(btnFiltrarAuditoria, &QPushButton::clicked, this,
                   &TabAuditoria::btnFiltrarAuditoriaClick);
    RunOnEnter(edtBuscarAuditoria, this, [this] { btnFiltrarAuditoriaClick(); });
}

void TabAuditoria::LoadAuditoria() {
    if (!dmMain->FDConn.IsConnected())
        return;
    const QString search = TrimControl(edtBuscarAuditoria->text());
    const SuspendedRedraw redraw(dbgAuditoria);
    qryAuditoria->SetSQL(AuditoriaSql);
    TdmMain::SetParamString(qryAuditoria->ParamByName(QStringLiteral("f")), search);
    TdmMain::SetParamString(qryAuditoria->ParamByName(QStringLiteral("lf")),
                            QLatin1Char('%') + search + QLatin1Char('%'));
    qryAuditoria->Open();
}

void TabAuditoria::btnFiltrarAuditoriaClick() {
    Context().TouchActivity();
    LoadAuditoria();
}
