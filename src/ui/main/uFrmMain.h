#pragma once

// The workstation's one main window, a shell around six tabs: a header bar naming the
// signed-in practitioner with the three session controls (privacy mode, database
// configuration, lock), the page control, and a status line. uFrmMain.cpp holds the layout
// and the tab rules; uFrmMainSession.cpp the session controls, the lock and the inactivity
// timer.
//
// Each tab (src/ui/tabs) is a page of its own that owns its controls, lists and handlers. The
// window hands every tab the one WorkstationContext through which they share the current
// patient and the privacy mode, tells a tab when the user enters it and when the window is
// shown, has the tab on screen run its list again after a new connection has closed every
// list, and carries out the Patients tab's requests to open the history or the documents of
// the current patient. Tabs never call each other.

#include <QWidget>

class ElidedLabel;
class QCheckBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QTabWidget;
class QTimer;
class TabDocumentos;
class TabHistoria;
class TabPacientes;
class WorkstationContext;
class WorkstationTab;

class TfrmMain : public QWidget {
    Q_OBJECT

public:
    // No parent: the window is top-level with a taskbar entry of its own.
    TfrmMain();
    ~TfrmMain() override;

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // Layout (uFrmMain.cpp).
    void CreateParams();
    void CreateTopBar();
    void CreatePages();
    void CreateStatusBar();
    void CreateTimer();
    void ConnectHandlers();
    void PlaceTopBarControls();
    int TopBarMinimumWidth() const;

    // The window's life and its tab rules (uFrmMain.cpp).
    void FormCreate();
    void FormShow();
    void pgcMainChange();
    void ReloadPageOnScreen();
    void SelectPageByCode(QWidget* ASheet);
    void OpenHistoriaPaciente();
    void OpenDocumentosPaciente();

    // Session controls (uFrmMainSession.cpp).
    void UpdateStatusInfo();
    void ShowPrivacyMode();
    void chkPrivacidadClick();
    void btnConfigBDClick();
    void btnBloquearSesionClick();
    bool SignInAgain();
    void tmrInactividadTimer();
    static void CloseOpenDialogs();

    WorkstationContext* FContext;

    // Header bar.
    QWidget* pnlTopBar = nullptr;
    QLabel* lblAppTitle = nullptr;
    ElidedLabel* lblDoctorInfo = nullptr;
    QCheckBox* chkPrivacidad = nullptr;
    QPushButton* btnConfigBD = nullptr;
    QPushButton* btnBloquearSesion = nullptr;

    // Pages. The window speaks to these three by name; the other tabs are pages to it.
    QTabWidget* pgcMain = nullptr;
    TabPacientes* tsPacientes = nullptr;
    TabHistoria* tsHistoria = nullptr;
    TabDocumentos* tsDocumentos = nullptr;

    // Status bar.
    QWidget* pnlStatusBar = nullptr;
    QLabel* lblStatusLeft = nullptr;

    QTimer* tmrInactividad = nullptr;

    bool FSelectingPageByCode = false;
};
