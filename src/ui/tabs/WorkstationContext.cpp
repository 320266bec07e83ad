/*
 * Keeps the current patient in the context itself and hands the privacy mode, the column masks and
 * activity to the data module dmMain; each setter that announces a change emits only after storing
 * it.
 */
#include "WorkstationContext.h"

#include "uDMMain.h"
#include "uSecurityCrypto.h"

WorkstationContext::WorkstationContext(QObject* AParent) : QObject(AParent) {}

void WorkstationContext::SetCurrentPatient(qint32 AHistoria, const QString& ANombre) {
    FCurrentHistoria = AHistoria;
    FCurrentPacienteNombre = ANombre;
    emit CurrentPatientChanged(FCurrentHistoria, FCurrentPacienteNombre);
}

bool WorkstationContext::PrivacyMode() const {
    return dmMain->PrivacyMode();
}

void WorkstationContext::SetPrivacyMode(bool AOn) {
    dmMain->SetPrivacyMode(AOn);
    // Stored first, so grids repainting on this signal mask their cells with the new mode.
    emit PrivacyModeChanged(AOn);
}

QString WorkstationContext::DNIGetText(const QString& AValue) {
    return MaskDNI(AValue, dmMain->PrivacyMode());
}

QString WorkstationContext::PhoneGetText(const QString& AValue) {
    return MaskPhone(AValue, dmMain->PrivacyMode());
}

void WorkstationContext::TouchActivity() const {
    dmMain->TouchActivity();
}
