// The header's session controls, the session lock and the inactivity timer of the main window.

#include "uFrmMain.h"

#include "ElidedLabel.h"
#include "MessageBoxes.h"
#include "TabPacientes.h"
#include "WorkstationContext.h"
#include "uDMMain.h"
#include "uFrmConfigDB.h"
#include "uFrmLogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>

void TfrmMain::UpdateStatusInfo() {
    const QString specialty = dmMain->CurrentDoctorSpecialty().isEmpty()
                                  ? QStringLiteral("General")
                                  : dmMain->CurrentDoctorSpecialty();
    const QString colegiado = dmMain->CurrentDoctorColegiado().isEmpty()
                                  ? QStringLiteral("S/N")
                                  : dmMain->CurrentDoctorColegiado();
    lblDoctorInfo->setText(
        QStringLiteral("Facultativo Activo: %1 (%2 | Col: %3) \u2014 Equipo: %4 (%5)")
            .arg(dmMain->CurrentDoctorName(), specialty, colegiado, dmMain->LocalPCName(),
                 dmMain->LocalIP4()));
    lblStatusLeft->setText(QStringLiteral("Seguridad Activa: Config BD Encriptada (DPAPI + "
                                          "HMAC-SHA256) | Bloqueo Inactividad: %1 min | "
                                          "Trazabilidad RGPD (gl_tabla): ACTIVA")
                               .arg(dmMain->Config().InactivityMinutes));
    lblStatusLeft->adjustSize();
}

// Showing the session's mode is not the user switching it: no activity. The mode is set
// again as it is, so that the tabs repaint their masked columns.
void TfrmMain::ShowPrivacyMode() {
    const QSignalBlocker quiet(chkPrivacidad);
    chkPrivacidad->setChecked(FContext->PrivacyMode());
    FContext->SetPrivacyMode(FContext->PrivacyMode());
}

// The masks are applied when a cell is painted, so the tabs' repaint is enough: no list runs
// its statement again.
void TfrmMain::chkPrivacidadClick() {
    FContext->TouchActivity();
    FContext->SetPrivacyMode(chkPrivacidad->isChecked());
}

void TfrmMain::btnConfigBDClick() {
    FContext->TouchActivity();
    TfrmConfigDB dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Saving applied the configuration's privacy default and may have changed the minutes.
    ShowPrivacyMode();
    UpdateStatusInfo();
    tsPacientes->Refresh();
    ReloadPageOnScreen();
}

// The audit row comes first, so the lock is recorded under the practitioner locked out.
// Signing in again shows the window, which reloads it; giving up ends the program.
void TfrmMain::btnBloquearSesionClick() {
    dmMain->RegistrarAuditoria(
        2, QStringLiteral("BLOQUEO_CONSULTA MEDICO=%1").arg(dmMain->CurrentDoctorID()));
    hide();
    if (!SignInAgain()) {
        QCoreApplication::exit(0);
        return;
    }
    UpdateStatusInfo();
    show();
    ReloadPageOnScreen();
    FContext->TouchActivity();
}

// A fresh dialog without an owner, as at start-up: the main window is hidden behind it.
bool TfrmMain::SignInAgain() {
    TfrmLogin login;
    return login.exec() == QDialog::Accepted;
}

// The timer stays off from the message until the lock is over, so no second lock can start
// while the first one waits for a sign-in.
//
// Nobody may be at the workstation: the window, with whatever record or visit notes it shows,
// goes before the message appears, not once someone has pressed OK. The lock's audit row
// still follows the message. The box has no parent, as the sign-in after it has none: a hidden
// window is nothing to show a box over.
void TfrmMain::tmrInactividadTimer() {
    if (!isVisible() || !dmMain->IsSessionExpired())
        return;
    tmrInactividad->stop();
    const auto restart = qScopeGuard([this] { tmrInactividad->start(); });
    CloseOpenDialogs();
    hide();
    MessageBoxes::information(nullptr,
                              QStringLiteral("Sesión clínica bloqueada automáticamente por "
                                             "inactividad para proteger los datos médicos "
                                             "(RGPD)."));
    btnBloquearSesionClick();
}

// A dialog the user left open (the file dialog listing a folder of patients' documents, the
// description prompt, the configuration, a message) would stay on screen over the hidden
// window. Each ends as if cancelled, which the action that opened it handles as the user's own
// cancel once the lock is over: nothing is attached or saved from it.
void TfrmMain::CloseOpenDialogs() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
}
