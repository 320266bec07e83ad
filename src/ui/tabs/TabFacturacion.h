#pragma once

// The Billing tab: invoice headers with their company and fiscal client, the lines of the
// current invoice, and the catalogue of services and prices per insurer. Read only: no
// search, no buttons, nothing written.

#include "WorkstationTab.h"

class DataGrid;
class QGroupBox;
class TQuery;

class TabFacturacion : public WorkstationTab {
    Q_OBJECT

public:
    explicit TabFacturacion(WorkstationContext& AContext, QWidget* AParent = nullptr);

    // Every entry reloads the invoices and the catalogue.
    void Entered() override { LoadFacturacion(); }

private:
    void LoadFacturacion();
    void qryFacturasAfterScroll();

    QGroupBox* grpFacturas = nullptr;
    TQuery* qryFacturas = nullptr;
    DataGrid* dbgFacturas = nullptr;
    TQuery* qryLineasFactura = nullptr;
    DataGrid* dbgLineasFactura = nullptr;
    QGroupBox* grpServicios = nullptr;
    TQuery* qryServicios = nullptr;
    DataGrid* dbgServicios = nullptr;
};
