#pragma once

// The Audit log tab: the newest rows of the audit trail with the practitioner's name,
// searched by comment, workstation or practitioner. It only reads, and writes no audit row of
// its own.

#include "WorkstationTab.h"

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class TQuery;

class TabAuditoria : public WorkstationTab {
    Q_OBJECT

public:
    explicit TabAuditoria(WorkstationContext& AContext, QWidget* AParent = nullptr);

    // Every entry re-reads the log.
    void Entered() override { LoadAuditoria(); }

private:
    void LoadAuditoria();
    void btnFiltrarAuditoriaClick();

    QWidget* pnlAuditTop = nullptr;
    QLabel* lblBuscarAudit = nullptr;
    QLineEdit* edtBuscarAuditoria = nullptr;
    QPushButton* btnFiltrarAuditoria = nullptr;
    TQuery* qryAuditoria = nullptr;
    DataGrid* dbgAuditoria = nullptr;
};
