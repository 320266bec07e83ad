#pragma once

// The Documents tab: the documents stored in the practice database, the selected one shown in
// memory, a file attached to the current patient, and a document exported to a file that the
// desktop then opens. Attaching and exporting are audited; listing and viewing are not. It
// reads the current patient from the context.

#include "WorkstationTab.h"

class DataGrid;
class ImageView;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TQuery;

class TabDocumentos : public WorkstationTab {
    Q_OBJECT

public:
    explicit TabDocumentos(WorkstationContext& AContext, QWidget* AParent = nullptr);

    // Every entry re-runs the list.
    void Entered() override { LoadDocumentos(); }

    // The Patients tab's "Ver Documentos Adjuntos", once the window has selected this tab:
    // the current patient's documents.
    void btnIrDocumentosPacClick();

private:
    void CreateDocumentosTopBand();
    void CreateVisorDoc();
    void LoadDocumentos();
    void qryDocumentosAfterScroll();
    void chkSoloPacienteActualDocClick();
    void btnFiltrarDocsClick();
    void btnAdjuntarDocClick();
    void InsertDocumento(qint32 AHistoria, const QString& APath, const QString& AFileName,
                         const QString& ADescription);
    void btnExportarDocClick();

    QWidget* pnlDocsTop = nullptr;
    QLabel* lblBuscarDoc = nullptr;
    QLineEdit* edtBuscarDoc = nullptr;
    QCheckBox* chkSoloPacienteActualDoc = nullptr;
    QPushButton* btnFiltrarDocs = nullptr;
    QPushButton* btnAdjuntarDoc = nullptr;
    QPushButton* btnExportarDoc = nullptr;
    TQuery* qryDocumentos = nullptr;
    DataGrid* dbgDocumentos = nullptr;
    QFrame* pnlVisorDoc = nullptr;
    QLabel* lblInfoVisorDoc = nullptr;
    ImageView* imgDocumento = nullptr;
};
