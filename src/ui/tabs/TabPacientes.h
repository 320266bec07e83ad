#pragma once

// The Patients tab: the patient search and list, the record of the current patient, new
// patients and the record's save with its audit row. The row that becomes current in the list
// is the workstation's current patient, which it writes to the context. The two buttons that
// open the current patient's history and documents only ask the window to do so.
//
// TabPacientes.cpp holds the search, the list and the record's load and save;
// TabPacientesFicha.cpp the record panel's layout.

#include "WorkstationTab.h"

class DataGrid;
class ImageView;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TQuery;

class TabPacientes : public WorkstationTab {
    Q_OBJECT

public:
    explicit TabPacientes(WorkstationContext& AContext, QWidget* AParent = nullptr);

    // Returning to the tab keeps the list, its current row and the record panel, unsaved
    // edits included; only a list never opened is loaded.
    void Entered() override;
    // Re-runs the search with the text in the box; its first row becomes current.
    void Refresh() override { LoadPacientes(); }

signals:
    // "Ver Historia Clínica y Visitas" and "Ver Documentos Adjuntos".
    void HistoryRequested();
    void DocumentsRequested();

private:
    void CreatePacientesTopBar();
    void CreateFichaPaciente();
    void CreateFotoPaciente(QWidget* AParent);
    void LoadPacientes();
    void LoadFichaPaciente(qint32 AHistoria);
    void ShowFotoPaciente(const QByteArray& AFoto);
    void qryPacientesAfterScroll();
    bool edtBuscarPacienteKeyDown(int AKey);
    void btnBuscarPacienteClick();
    void btnNuevoPacienteClick();
    void btnGuardarPacienteClick();
    void BindPaciente(TQuery& AQuery, qint32 AHistoria, const QString& AApellidos,
                      const QString& AAppNom);

    QWidget* pnlPacientesTop = nullptr;
    QLabel* lblBuscarPac = nullptr;
    QLineEdit* edtBuscarPaciente = nullptr;
    QPushButton* btnBuscarPaciente = nullptr;
    QPushButton* btnNuevoPaciente = nullptr;
    QPushButton* btnIrHistoria = nullptr;
    QPushButton* btnIrDocumentosPac = nullptr;
    TQuery* qryPacientes = nullptr;
    DataGrid* dbgPacientes = nullptr;
    QFrame* pnlFichaPaciente = nullptr;
    QLabel* lblFichaTitulo = nullptr;
    QLineEdit* edtHist = nullptr;
    QLineEdit* edtDNI = nullptr;
    QLineEdit* edtFNaci = nullptr;
    QLineEdit* edtNombre = nullptr;
    QComboBox* cmbSexo = nullptr;
    QLineEdit* edtGrupoSang = nullptr;
    QLineEdit* edtApp1 = nullptr;
    QLineEdit* edtApp2 = nullptr;
    QLineEdit* edtDireccion = nullptr;
    QLineEdit* edtPoblacion = nullptr;
    QLineEdit* edtCP = nullptr;
    QLineEdit* edtProvincia = nullptr;
    QLineEdit* edtTelefono = nullptr;
    QLineEdit* edtMovil = nullptr;
    QLineEdit* edtEmail = nullptr;
    QLineEdit* edtPoliza = nullptr;
    QCheckBox* chkLOPD = nullptr;
    QPlainTextEdit* memAlergias = nullptr;
    QPlainTextEdit* memObsPaciente = nullptr;
    QFrame* pnlFotoMarco = nullptr;
    QLabel* lblSinFoto = nullptr;
    ImageView* imgFotoPaciente = nullptr;
    QPushButton* btnGuardarPaciente = nullptr;

    // The record panel holds a new patient not saved yet: the save inserts instead of
    // updating.
    bool FIsNewPaciente = false;
};
