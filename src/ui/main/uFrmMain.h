#pragma once

// The workstation's one main window: a header bar naming the signed-in practitioner with the
// three session controls (privacy mode, database configuration, lock), the six tabs, and a
// status line. The class is split by concern: this window's own layout and tab rules in
// uFrmMain.cpp, the session controls, lock and inactivity timer in uFrmMainSession.cpp, and
// one uFrmMain<Tab>.cpp per tab with that tab's page, handlers and loaders.
//
// How a tab plugs in. Its file defines a Create<Tab>Page() member that builds the controls
// into the tab's sheet (tsPacientes, ...) and installs the tab's hooks with SetTabHooks();
// CreatePages() calls it. The hooks are the tab's side of the window's rules: Entered runs
// when the user selects the tab, Refresh at every show of the window (the section kinds and
// the patient list) and, for the Patients tab, after a new configuration. A tab without
// hooks has nothing to load. Code that switches tabs goes through SelectPageByCode(), which
// does not count as the user's choice.

#include <QWidget>

#include <functional>
#include <map>

class DataGrid;
class WorkstationContext;
class ImageView;
class QFrame;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class TQuery;
class QLabel;
class QPushButton;
class QShowEvent;
class QTabWidget;
class QTimer;

class TfrmMain : public QWidget {
    Q_OBJECT

public:
    // No parent: the window is top-level with a taskbar entry of its own.
    TfrmMain();
    ~TfrmMain() override;

    // Display handlers for the identity-number and telephone columns of the lists. They
    // read the privacy mode each time a cell is painted, so a repaint is all a toggle needs.
    static QString DNIGetText(const QString& AValue);
    static QString PhoneGetText(const QString& AValue);

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // What a tab contributes to the window's rules; see the note at the top.
    struct TTabHooks {
        std::function<void()> Entered;
        std::function<void()> Refresh;
    };

    // Layout (uFrmMain.cpp).
    void CreateParams();
    void CreateTopBar();
    void CreatePages();
    void CreateStatusBar();
    void CreateTimer();
    void ConnectHandlers();
    QWidget* AddPage(const char* AName, const QString& ACaption);
    void AddTab(QWidget* ATab, const QString& ACaption);
    void PlaceTopBarControls();

    // The window's life and its tab rules (uFrmMain.cpp).
    void FormCreate();
    void FormShow();
    void pgcMainChange();
    void SetTabHooks(QWidget* ASheet, TTabHooks AHooks);
    void RunHook(QWidget* ASheet, std::function<void()> TTabHooks::*AHook);
    void SelectPageByCode(QWidget* ASheet);

    // Session controls (uFrmMainSession.cpp).
    void UpdateStatusInfo();
    void ShowPrivacyMode();
    void chkPrivacidadClick();
    void RepaintMaskedGrids();
    void btnConfigBDClick();
    void btnBloquearSesionClick();
    bool SignInAgain();
    void tmrInactividadTimer();

    // Clinical history tab (uFrmMainHistoria.cpp: the page and the visits;
    // uFrmMainSecciones.cpp: the section kinds and the sections of a visit).
    void CreateHistoriaPage();
    void CreateHistoriaTopBar();
    void CreateVisitasPanel();
    void CreateResultadosPanel();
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
    // The Patients tab's "Ver Historia Clínica y Visitas" button; ConnectHandlers() connects
    // it once every page exists.
    void btnIrHistoriaClick();

    // Patients tab (uFrmMainPacientes.cpp: the search, the list and the record's load and
    // save; uFrmMainPacientesFicha.cpp: the record panel's layout).
    void CreatePacientesPage();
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

    // Documents tab (uFrmMainDocumentos.cpp).
    void CreateDocumentosPage();
    void CreateDocumentosTopBand();
    void CreateVisorDoc();
    void LoadDocumentos();
    void qryDocumentosAfterScroll();
    void chkSoloPacienteActualDocClick();
    void btnFiltrarDocsClick();
    // The Patients tab's "Ver Documentos Adjuntos" button; ConnectHandlers() connects it.
    void btnIrDocumentosPacClick();
    void btnAdjuntarDocClick();
    void InsertDocumento(const QString& APath, const QString& AFileName,
                         const QString& ADescription);
    void btnExportarDocClick();

    // Header bar.
    QWidget* pnlTopBar = nullptr;
    QLabel* lblAppTitle = nullptr;
    QLabel* lblDoctorInfo = nullptr;
    QCheckBox* chkPrivacidad = nullptr;
    QPushButton* btnConfigBD = nullptr;
    QPushButton* btnBloquearSesion = nullptr;

    // Pages.
    QTabWidget* pgcMain = nullptr;
    QWidget* tsPacientes = nullptr;
    QWidget* tsHistoria = nullptr;
    QWidget* tsAgenda = nullptr;
    QWidget* tsDocumentos = nullptr;
    QWidget* tsFacturacion = nullptr;
    QWidget* tsAuditoria = nullptr;

    // Clinical history tab. lblPacienteActivoHist is written by the Patients tab at every
    // patient row change.
    QWidget* pnlHistTop = nullptr;
    QLabel* lblPacienteActivoHist = nullptr;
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

    // Patients tab. btnIrHistoria and btnIrDocumentosPac are built by this tab and run the
    // history and documents tabs' handlers (connected in ConnectHandlers()).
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

    // Documents tab.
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

    // Status bar.
    QWidget* pnlStatusBar = nullptr;
    QLabel* lblStatusLeft = nullptr;

    QTimer* tmrInactividad = nullptr;

    WorkstationContext* FContext = nullptr;

    // State the tabs share: the current patient and visit, and whether the record panel
    // holds a patient not saved yet.
    qint32 FCurrentHistoria = 0;
    QString FCurrentPacienteNombre;
    qint32 FCurrentVisitaID = 0;
    bool FIsNewPaciente = false;

    std::map<QWidget*, TTabHooks> FTabHooks;
    bool FSelectingPageByCode = false;
};
