#pragma once

// What the tabs of the main window share, and the only way they share it: the window makes
// one context and hands it to every tab. No tab reads or calls another tab; a tab that needs
// something another tab chose reads it here, or follows its change signal.
//
// | Item                   | Written by                          | Read by                     |
// |------------------------|-------------------------------------|-----------------------------|
// | current patient number | Patients tab (row change, save)     | history and documents tabs  |
// | current patient name   | Patients tab (row change)           | history tab (its label)     |
// | privacy mode           | the window (check box, show, config)| every list grid's masks     |
// | activity               | the window and every tab's actions  | the window's inactivity lock|
//
// The current visit and the unsaved-new-patient flag are not here: each belongs to one tab
// (history and patients) and no other tab reads it.

#include <QObject>
#include <QString>

class WorkstationContext : public QObject {
    Q_OBJECT

public:
    explicit WorkstationContext(QObject* AParent = nullptr);

    // The current patient's history number (0: none) and trimmed display name.
    qint32 CurrentHistoria() const { return FCurrentHistoria; }
    QString CurrentPacienteNombre() const { return FCurrentPacienteNombre; }
    // A patient row became current in the patient list: announced with CurrentPatientChanged.
    void SetCurrentPatient(qint32 AHistoria, const QString& ANombre);
    // A saved record becomes the current patient by its number alone. Its name, and what
    // shows it, follow the list's next row change, which the save's reload brings.
    void SetCurrentHistoria(qint32 AHistoria) { FCurrentHistoria = AHistoria; }

    // The session's privacy mode, kept by the data module. Setting it, even to the value it
    // has, announces it, so that every grid repaints its masked columns.
    bool PrivacyMode() const;
    void SetPrivacyMode(bool AOn);

    // Display handlers for the identity-number and telephone columns of the lists. They read
    // the privacy mode each time a cell is painted, so a repaint is all a change needs.
    static QString DNIGetText(const QString& AValue);
    static QString PhoneGetText(const QString& AValue);

    // The user did something: the inactivity period starts again.
    void TouchActivity() const;

signals:
    void CurrentPatientChanged(qint32 AHistoria, const QString& ANombre);
    void PrivacyModeChanged(bool AOn);

private:
    qint32 FCurrentHistoria = 0;
    QString FCurrentPacienteNombre;
};
