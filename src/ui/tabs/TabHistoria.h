#pragma once

// The clinical history tab: the visits, of the current patient or of every patient, the
// visit editor, and the structured clinical sections of the current visit with their editor.
// It reads the current patient from the context and keeps the current visit as its own.
//
// TabHistoria.cpp holds the page, the visit list and the visit editor;
// TabHistoriaSecciones.cpp the section kinds and the sections of a visit.

#include "WorkstationTab.h"

class DataGrid;
class QCheckBox;
class ElidedLabel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TQuery;

class TabHistoria : public WorkstationTab {
    Q_OBJECT

public:
    explicit TabHistoria(WorkstationContext& AContext, QWidget* AParent = nullptr);

    // Every entry re-runs the visit list.
    void Entered() override { LoadVisitas(); }
    // Refills the list of section kinds.
    void Refresh() override { LoadParrafos(); }

    // The Patients tab's "Ver Historia Clínica y Visitas", once the window has selected this
    // tab: the current patient's visits, and the consultation's audit row.
    void btnIrHistoriaClick();

private:
    // The visit column's designed width; on a wide page it grows with the visit list's
    // columns while the sections keep SeccionesMinimumWidth.
    static constexpr int VisitasColumnWidth = 590;
    static constexpr int SeccionesMinimumWidth = 360;
    // The two lists' designed heights. They take height before their editors, up to these,
    // and a short window takes it from them first, down to GridMinimumHeight.
    static constexpr int VisitasGridHeight = 320;
    static constexpr int ResultadosGridHeight = 220;
    static constexpr int GridMinimumHeight = 110;
    static constexpr int GridFirst = 1000;

    void CreateHistoriaTopBar();
    void CreateVisitasPanel();
    void CreateResultadosPanel();
    void ShowPacienteActivo(qint32 AHistoria, const QString& ANombre);
    void LoadParrafos();
    void LoadVisitas();
    void LoadResultados(qint32 AVisita);
    void ClearVisitaEditors();
    // The practitioner recorded on new visits and sections: the signed-in one, or the
    // practice's key 3 for the administrator, who has no row of its own.
    static qint32 NewRowDoctorID();
    void qryVisitasAfterScroll();
    void qryResultadosAfterScroll();
    void chkSoloPacienteActualVisClick();
    void btnFiltrarVisitasClick();
    void btnNuevaVisitaClick();
    void btnGuardarVisitaClick();
    void btnGuardarResultadoClick();

    QWidget* pnlHistTop = nullptr;
    ElidedLabel* lblPacienteActivoHist = nullptr;
    QCheckBox* chkSoloPacienteActualVis = nullptr;
    QLineEdit* edtBuscarVisita = nullptr;
    QPushButton* btnFiltrarVisitas = nullptr;
    QPushButton* btnNuevaVisita = nullptr;
    QWidget* pnlVisitasLeft = nullptr;
    TQuery* qryVisitas = nullptr;
    DataGrid* dbgVisitas = nullptr;
    QGroupBox* grpDetalleVisita = nullptr;
    QLabel* lblMotivoVis = nullptr;
    QLineEdit* edtMotivoVisita = nullptr;
    QPushButton* btnGuardarVisita = nullptr;
    QPlainTextEdit* memObsVisita = nullptr;
    QGroupBox* grpResultadosSeccion = nullptr;
    TQuery* qryResultados = nullptr;
    DataGrid* dbgResultados = nullptr;
    QWidget* pnlResultadoEditor = nullptr;
    QLabel* lblSeccionParrafo = nullptr;
    QComboBox* cmbParrafoSeccion = nullptr;
    QPushButton* btnGuardarResultado = nullptr;
    QPlainTextEdit* memResultadoTexto = nullptr;

    // The visit whose row is current in the list; 0 while the list is empty. A new current
    // patient leaves it as it is until the list runs again.
    qint32 FCurrentVisitaID = 0;
};
