// The Billing tab: invoice headers with their company and fiscal client, the lines of the
// current invoice, and the catalogue of services and prices per insurer. Read only: no
// search, no buttons, nothing written.

#include "TabFacturacion.h"

#include "AppFonts.h"
#include "DataGrid.h"
#include "GridWidth.h"
#include "SuspendedRedraw.h"
#include "TabLook.h"
#include "WorkstationContext.h"
#include "uDMMain.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Every invoice, with no limit: the result set keeps its rows compactly. An invoice with two
// fiscal rows lists twice, as the practice database has always shown it.
const QString FacturasSql = QStringLiteral(
    "SELECT f.ID, e.NOMBRE AS EMPRESA_NOM, f.SERIE, f.FACTURA, f.FECHA,        df.NOMBRE AS "
    "CLIENTE_FISCAL, df.NIF, f.BIMP1 AS BASE, f.IRPFIMP, f.IMPORTE AS TOTAL FROM gm_fracab f "
    "LEFT JOIN gm_empresas e ON e.ID = f.IDEMPRESA LEFT JOIN gm_datosfactura df ON df.IDFRA = "
    "f.ID ORDER BY f.FECHA DESC, f.FACTURA DESC");

const QString LineasFacturaSql = QStringLiteral(
    "SELECT l.ID, l.CODSER, l.OBS AS CONCEPTO, l.CANT, l.PVP, m.NOMBRE AS MEDICO_NOM FROM "
    "gm_fralin l LEFT JOIN gm_medicos m ON m.ID = l.IDMEDICO WHERE l.IDFRA = :idfra ORDER BY "
    "l.ID ASC");

const QString ServiciosSql = QStringLiteral("SELECT * FROM gm_vw_sercia ORDER BY CODIGO ASC");

constexpr int FacturasHeight = 320;
constexpr int FacturasGridWidth = 680;
// On a wide screen the invoices grow to show their columns; the lines keep at least this much.
constexpr int LineasMinimumWidth = 300;

// The caption is bold; the grids inside set their own fonts and stay as every list is.
QGroupBox* CreateGroup(QWidget* AParent, const char* AName, const QString& ACaption) {
    auto* group = new QGroupBox(ACaption, AParent);
    group->setObjectName(QLatin1String(AName));
    group->setFont(AppFonts::windowFont(13, true));
    return group;
}

} // namespace

TabFacturacion::TabFacturacion(WorkstationContext& AContext, QWidget* AParent)
    : WorkstationTab("tsFacturacion", AContext, AParent) {
    qryFacturas = new TQuery(dmMain->FDConn, this);
    qryFacturas->setObjectName(QStringLiteral("qryFacturas"));
    qryLineasFactura = new TQuery(dmMain->FDConn, this);
    qryLineasFactura->setObjectName(QStringLiteral("qryLineasFactura"));
    qryServicios = new TQuery(dmMain->FDConn, this);
    qryServicios->setObjectName(QStringLiteral("qryServicios"));

    grpFacturas = CreateGroup(
        this, "grpFacturas",
        QStringLiteral(" Cabeceras y Líneas de Facturación Médica (gm_fracab / gm_fralin) "));
    grpFacturas->setFixedHeight(FacturasHeight);
    dbgFacturas = CreateListGrid(grpFacturas, "dbgFacturas", qryFacturas);
    dbgLineasFactura = CreateListGrid(grpFacturas, "dbgLineasFactura", qryLineasFactura);
    auto* invoices = new QHBoxLayout(grpFacturas);
    QSplitter* split = CreatePanelSplitter(grpFacturas, "splFacturas", Qt::Horizontal, dbgFacturas,
                                           dbgLineasFactura, dbgFacturas, FacturasGridWidth);
    invoices->addWidget(split);
    new GridWidth(dbgFacturas, split, FacturasGridWidth, LineasMinimumWidth);

    grpServicios = CreateGroup(this, "grpServicios",
                               QStringLiteral(" Catálogo de Servicios Médicos y Tarifas por "
                                              "Aseguradora (gm_vw_sercia) "));
    dbgServicios = CreateListGrid(grpServicios, "dbgServicios", qryServicios);
    auto* services = new QVBoxLayout(grpServicios);
    services->addWidget(dbgServicios);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->addWidget(grpFacturas);
    page->addWidget(grpServicios, 1);

    // The grid guards the user's own moves; when LoadFacturacion opens the invoices, an error
    // loading the first one's lines ends the loading there, before the catalogue.
    dbgFacturas->SetRowChangeHandler([this] { qryFacturasAfterScroll(); });
}

// The invoices come first: when the catalogue cannot be read, the invoices and the lines of
// the first one stay on screen and only the catalogue grid is left empty.
void TabFacturacion::LoadFacturacion() {
    if (!dmMain->FDConn.IsConnected())
        return;
    {
        const SuspendedRedraw redraw(dbgFacturas);
        qryFacturas->SetSQL(FacturasSql);
        // Opening makes the first invoice current, which loads its lines.
        qryFacturas->Open();
    }
    const SuspendedRedraw redraw(dbgServicios);
    qryServicios->SetSQL(ServiciosSql);
    qryServicios->Open();
}

// An empty invoice list never gets here, so the lines keep what they showed.
void TabFacturacion::qryFacturasAfterScroll() {
    const std::optional<TField> id = dbgFacturas->CurrentField(u"ID");
    if (!id)
        return;
    const SuspendedRedraw redraw(dbgLineasFactura);
    qryLineasFactura->SetSQL(LineasFacturaSql);
    qryLineasFactura->ParamByName(QStringLiteral("idfra")).SetInteger(id->AsInteger());
    qryLineasFactura->Open();
}
