#pragma once

// The Agenda tab: the practice's appointments, newest first, searched by person, reason or
// date, and the seen flag of the selected one. Appointments reach the table from elsewhere;
// this tab changes nothing but that flag.

#include "WorkstationTab.h"

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class TQuery;

class TabAgenda : public WorkstationTab {
    Q_OBJECT

public:
    explicit TabAgenda(WorkstationContext& AContext, QWidget* AParent = nullptr);

    // Every entry re-runs the list.
    void Entered() override { LoadAgenda(); }

private:
    void LoadAgenda();
    void btnFiltrarCitasClick();
    void btnMarcarVistoClick();

    QWidget* pnlAgendaTop = nullptr;
    QLabel* lblFiltroCita = nullptr;
    QLineEdit* edtBuscarCita = nullptr;
    QPushButton* btnFiltrarCitas = nullptr;
    QPushButton* btnMarcarVisto = nullptr;
    TQuery* qryAgenda = nullptr;
    DataGrid* dbgAgenda = nullptr;
};
