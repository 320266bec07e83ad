#include "uFrmMain.h"

#include "AppFonts.h"
#include "ElidedLabel.h"
#include "ErrorGuard.h"
#include "TabAgenda.h"
#include "TabAuditoria.h"
#include "TabDocumentos.h"
#include "TabFacturacion.h"
#include "TabHistoria.h"
#include "TabPacientes.h"
#include "WorkstationContext.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The window as designed; the header's right-hand controls keep their distance to the right
// edge of this width whatever the window's width.
constexpr int DesignedWidth = 1240;
constexpr int DesignedHeight = 760;
constexpr int TopBarHeight = 60;
constexpr int StatusBarHeight = 28;
constexpr int InactivityPollMs = 15000;

const QColor TopBarColour(0x12, 0x26, 0x4C);
const QColor DoctorInfoColour(0xD4, 0xE0, 0xE6);
const QColor StatusBarColour(0xE6, 0xE6, 0xE6);
const QColor StatusTextColour(0x16, 0x87, 0x2B);

// The header's buttons sit on the dark bar, so they take its colours instead of the light
// default face; the tabs get a flat face with the bar's colour marking the open one.
const char* const HeaderButtonStyle = R"css(
QPushButton { color: white; background: #1F3A6B; border: 1px solid #4A6696; border-radius: 4px;
              padding: 0 10px; }
QPushButton:hover { background: #2A4B85; }
QPushButton:pressed { background: #16305A; }
QPushButton:focus { border-color: #D4E0E6; }
)css";

const char* const TabBarStyle = R"css(
QTabBar::tab { background: #EEF1F5; color: #33415C; border: 1px solid #C9D2DE;
               border-bottom: none; padding: 6px 4px; margin: 6px 2px 0 0;
               border-top-left-radius: 4px; border-top-right-radius: 4px; }
QTabBar::tab:first { margin-left: 8px; }
QTabBar::tab:selected { background: white; color: #12264C; border-top: 3px solid #12264C;
                        padding-top: 4px; }
QTabBar::tab:hover:!selected { background: #E2E8F0; }
)css";

void Paint(QWidget* AWidget, QPalette::ColorRole ARole, const QColor& AColour) {
    QPalette colours = AWidget->palette();
    colours.setColor(ARole, AColour);
    AWidget->setPalette(colours);
}

QWidget* Panel(QWidget* AParent, const char* AName, int AHeight, const QColor& AColour) {
    auto* panel = new QWidget(AParent);
    panel->setObjectName(QLatin1String(AName));
    panel->setFixedHeight(AHeight);
    panel->setAutoFillBackground(true);
    Paint(panel, QPalette::Window, AColour);
    return panel;
}

QLabel* Label(QWidget* AParent, const char* AName, const QString& AText, const QFont& AFont,
              const QColor& AColour, QPoint APosition) {
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(QLatin1String(AName));
    label->setFont(AFont);
    Paint(label, QPalette::WindowText, AColour);
    label->move(APosition);
    label->adjustSize();
    return label;
}

QPushButton* Button(QWidget* AParent, const char* AName, const QString& AText) {
    auto* button = new QPushButton(AText, AParent);
    button->setObjectName(QLatin1String(AName));
    // The header's buttons act on the whole session; they must not take Enter from the
    // editors of the tabs.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QLatin1String(HeaderButtonStyle));
    return button;
}

} // namespace

TfrmMain::TfrmMain() : QWidget(nullptr), FContext(new WorkstationContext(this)) {
    CreateParams();
    CreateTopBar();
    CreatePages();
    CreateStatusBar();
    CreateTimer();
    setMinimumWidth(std::max(minimumWidth(), TopBarMinimumWidth()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTopBar);
    layout->addWidget(pgcMain, 1);
    layout->addWidget(pnlStatusBar);

    FormCreate();
    ConnectHandlers();
}

TfrmMain::~TfrmMain() = default;

// A parentless widget is a top-level window of its own, which gives it its own taskbar entry.
void TfrmMain::CreateParams() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(
        QStringLiteral("Merolan Salud - Estación Clínica Integral y Gestión Médica RGPD"));
    resize(DesignedWidth, DesignedHeight);
    setMinimumSize(960, 640);
    setFont(AppFonts::windowFont(13));
    setAutoFillBackground(true);
    Paint(this, QPalette::Window, Qt::white);
}

void TfrmMain::CreateTopBar() {
    pnlTopBar = Panel(this, "pnlTopBar", TopBarHeight, TopBarColour);
    lblAppTitle = Label(pnlTopBar, "lblAppTitle", QStringLiteral("MEROLAN SALUD - GESTIÓN CLÍNICA"),
                        AppFonts::windowFont(17, true), Qt::white, {18, 8});
    // The practitioner line names the practitioner, the specialty, the registration number and
    // the workstation: it is elided where the window cannot show it whole, with the whole line
    // as its tooltip.
    lblDoctorInfo = new ElidedLabel(QStringLiteral("Facultativo: SIN AUTENTICAR"), pnlTopBar);
    lblDoctorInfo->setObjectName(QStringLiteral("lblDoctorInfo"));
    lblDoctorInfo->setFont(AppFonts::windowFont(12));
    Paint(lblDoctorInfo, QPalette::WindowText, DoctorInfoColour);
    lblDoctorInfo->move(18, 33);
    lblDoctorInfo->setFixedHeight(lblDoctorInfo->sizeHint().height());

    chkPrivacidad =
        new QCheckBox(QStringLiteral("Modo Confidencialidad RGPD (Ocultar DNI)"), pnlTopBar);
    chkPrivacidad->setObjectName(QStringLiteral("chkPrivacidad"));
    chkPrivacidad->setFont(AppFonts::windowFont(12, true));
    Paint(chkPrivacidad, QPalette::WindowText, Qt::white);
    chkPrivacidad->setGeometry(610, 20, 255, 20);

    btnConfigBD = Button(pnlTopBar, "btnConfigBD", QStringLiteral("Configuración BD Encriptada"));
    btnConfigBD->setGeometry(876, 14, 188, 32);
    btnBloquearSesion = Button(pnlTopBar, "btnBloquearSesion", QStringLiteral("Bloquear Consulta"));
    btnBloquearSesion->setGeometry(1072, 14, 152, 32);

    pnlTopBar->installEventFilter(this);
}

// The three controls at the right keep their designed distance to the right edge and the
// designed gaps between them; the practitioner line takes what is left before them. Where the
// window's face is wider than the designed one a control grows to the left, so that no
// caption is cut.
void TfrmMain::PlaceTopBarControls() {
    // Designed: lock button 16 px from the right edge, 8 px between the buttons, 11 px between
    // the check box and the configuration button.
    int right = pnlTopBar->width() - 16;
    const auto placeLeftOf = [&right](QWidget* AControl, int ATop, QSize ADesigned, int AGap) {
        const int width = std::max(ADesigned.width(), AControl->sizeHint().width());
        AControl->setGeometry(right - width, ATop, width, ADesigned.height());
        right -= width + AGap;
    };
    placeLeftOf(btnBloquearSesion, 14, {152, 32}, 8);
    placeLeftOf(btnConfigBD, 14, {188, 32}, 11);
    placeLeftOf(chkPrivacidad, 20, {255, 20}, 0);
    lblDoctorInfo->setFixedWidth(std::max(0, chkPrivacidad->x() - 12 - lblDoctorInfo->x()));
}

// The application title is never elided, so the narrowest header is the title and the three
// controls at their widths with the designed gaps. In the designed face that is under the
// designed minimum of 960 pixels; in a wider substitute face it may be more.
int TfrmMain::TopBarMinimumWidth() const {
    const auto width = [](const QWidget* AControl, int ADesigned) {
        return std::max(ADesigned, AControl->sizeHint().width());
    };
    return lblAppTitle->x() + lblAppTitle->sizeHint().width() + 12 + width(chkPrivacidad, 255) +
           11 + width(btnConfigBD, 188) + 8 + width(btnBloquearSesion, 152) + 16;
}

bool TfrmMain::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == pnlTopBar && AEvent->type() == QEvent::Resize)
        PlaceTopBarControls();
    return QWidget::eventFilter(AWatched, AEvent);
}

void TfrmMain::CreatePages() {
    pgcMain = new QTabWidget(this);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    pgcMain->setFont(AppFonts::windowFont(13));
    pgcMain->setDocumentMode(true);
    pgcMain->tabBar()->setExpanding(false);
    pgcMain->tabBar()->setStyleSheet(QLatin1String(TabBarStyle));
    // Where the window is too narrow for every caption, the captions are shortened with an
    // ellipsis, each whole in its tab's tooltip, rather than tabs being pushed out of sight
    // behind scroll buttons.
    pgcMain->tabBar()->setElideMode(Qt::ElideRight);
    pgcMain->tabBar()->setUsesScrollButtons(false);

    tsPacientes = new TabPacientes(*FContext);
    pgcMain->addTab(tsPacientes, QStringLiteral("  1. Pacientes y Filiación  "));
    tsHistoria = new TabHistoria(*FContext);
    pgcMain->addTab(tsHistoria, QStringLiteral("  2. Historia Clínica y Visitas  "));
    pgcMain->addTab(new TabAgenda(*FContext), QStringLiteral("  3. Agenda y Citación  "));
    tsDocumentos = new TabDocumentos(*FContext);
    pgcMain->addTab(tsDocumentos, QStringLiteral("  4. Documentos Adjuntos (gd_documentos)  "));
    pgcMain->addTab(new TabFacturacion(*FContext),
                    QStringLiteral("  5. Facturación y Catálogo Médico  "));
    pgcMain->addTab(new TabAuditoria(*FContext),
                    QStringLiteral("  6. Auditoría RGPD (gl_tabla)  "));
    for (int i = 0; i < pgcMain->count(); ++i)
        pgcMain->setTabToolTip(i, pgcMain->tabText(i).trimmed());
}

void TfrmMain::CreateStatusBar() {
    pnlStatusBar = Panel(this, "pnlStatusBar", StatusBarHeight, StatusBarColour);
    lblStatusLeft = Label(pnlStatusBar, "lblStatusLeft",
                          QStringLiteral("Seguridad Activa: Credenciales BD Cifradas (DPAPI + "
                                         "HMAC-SHA256) | Trazabilidad RGPD: ON"),
                          AppFonts::windowFont(11, true), StatusTextColour, {14, 6});
}

// Polls for inactivity from creation on; the handler itself ignores ticks while the window
// is hidden.
void TfrmMain::CreateTimer() {
    tmrInactividad = new QTimer(this);
    tmrInactividad->setObjectName(QStringLiteral("tmrInactividad"));
    tmrInactividad->setInterval(InactivityPollMs);
    tmrInactividad->start();
}

void TfrmMain::ConnectHandlers() {
    connectGuarded(chkPrivacidad, &QCheckBox::toggled, this, &TfrmMain::chkPrivacidadClick);
    connectGuarded(btnConfigBD, &QPushButton::clicked, this, &TfrmMain::btnConfigBDClick);
    connectGuarded(btnBloquearSesion, &QPushButton::clicked, this,
                   &TfrmMain::btnBloquearSesionClick);
    connectGuarded(tmrInactividad, &QTimer::timeout, this, &TfrmMain::tmrInactividadTimer);
    connectGuarded(pgcMain, &QTabWidget::currentChanged, this, &TfrmMain::pgcMainChange);
    connectGuarded(tsPacientes, &TabPacientes::HistoryRequested, this,
                   &TfrmMain::OpenHistoriaPaciente);
    connectGuarded(tsPacientes, &TabPacientes::DocumentsRequested, this,
                   &TfrmMain::OpenDocumentosPaciente);
}

// Nothing is queried at creation: the lists fill when the window is first shown.
void TfrmMain::FormCreate() {
    pgcMain->setCurrentWidget(tsPacientes);
}

// Only the window becoming visible counts (first display, unlock), not a restore from the
// taskbar, which the platform also reports as a show.
void TfrmMain::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    if (!AEvent->spontaneous())
        ErrorGuard::run(this, [this] { FormShow(); });
}

void TfrmMain::FormShow() {
    ShowPrivacyMode();
    UpdateStatusInfo();
    // The section kinds come before the patient list, whose first row may need them.
    tsHistoria->Refresh();
    tsPacientes->Refresh();
}

void TfrmMain::pgcMainChange() {
    if (FSelectingPageByCode)
        return;
    FContext->TouchActivity();
    if (auto* tab = qobject_cast<WorkstationTab*>(pgcMain->currentWidget()))
        tab->Entered();
}

// A new connection (a sign-in after a lock, a saved configuration) has closed every list. The
// tab on screen runs its list again as entering it would, so that its grid, current row and
// the panels that follow the row show current data rather than the previous session's. The
// Patients tab has just re-run its search, so entering finds its list open and leaves it;
// the other tabs run theirs when the user enters them.
void TfrmMain::ReloadPageOnScreen() {
    if (auto* tab = qobject_cast<WorkstationTab*>(pgcMain->currentWidget()))
        tab->Entered();
}

void TfrmMain::SelectPageByCode(QWidget* ASheet) {
    const QScopedValueRollback byCode(FSelectingPageByCode, true);
    pgcMain->setCurrentWidget(ASheet);
}

// The Patients tab's two buttons open another tab on the current patient. Switching by code
// is not the user's choice of tab, so the tab's own entry does not run: the tab loads the
// patient itself.
void TfrmMain::OpenHistoriaPaciente() {
    SelectPageByCode(tsHistoria);
    tsHistoria->btnIrHistoriaClick();
}

void TfrmMain::OpenDocumentosPaciente() {
    SelectPageByCode(tsDocumentos);
    tsDocumentos->btnIrDocumentosPacClick();
}
