#pragma once

// The Patients tab of a signed-in main window over a private practice schema, with every
// message box answered and recorded, and ways to read what the database holds through the
// test schema's own client (never through the program's statement layer).

#include "MessageBoxes.h"
#include "Workstation.h"
#include "uFrmMain.h"

#include <QList>
#include <QString>

#include <optional>

class DataGrid;

// A patient row for the fixture's INSERT: the columns named in AColumns take the SQL values
// in AValues (literals as written in SQL).
void AddPatient(testsupport::TestSchema& ADb, qint32 AHistoria, const QString& AColumns = {},
                const QString& AValues = {});

// AText as an exact SQL literal: UTF-8 bytes in hexadecimal, so CR, LF, tabs and quotes
// arrive unchanged.
QString SqlText(const QString& AText);

class PatientsTab {
public:
    explicit PatientsTab(const WorkstationOptions& AOptions = {});

    Workstation& Ws() { return FWorkstation; }
    testsupport::TestSchema& Db() { return FWorkstation.Db(); }
    MessageBoxes::TestHook& Boxes() { return FBoxes; }
    TfrmMain& Form() { return FForm; }

    // Shows the window at its designed size; showing it runs the patient search.
    void Show();

    template <typename T> T* Control(const char* AName) { return Child<T>(&FForm, AName); }
    QString Text(const char* AEditName);
    void SetText(const char* AEditName, const QString& AText);
    void Click(const char* AButtonName);

    DataGrid* Grid();
    // HISTORIA of every listed row, top to bottom.
    QList<qint32> Listed();
    // The text the grid shows in column AColumn of row ARow.
    QString Cell(int ARow, const QString& AColumn);
    // Types AText into the search box (replacing what it held) and presses "Filtrar".
    void Search(const QString& AText);
    // Clicks row ARow of the grid.
    void SelectRow(int ARow);

    // The column of patient AHistoria exactly as stored; nothing for NULL.
    std::optional<QString> Stored(qint32 AHistoria, const QString& AColumn);
    std::optional<QByteArray> StoredBytes(qint32 AHistoria, const QString& AColumn);
    int PatientCount();

    // The texts of the boxes shown since the last call, "kind: text" each.
    QStringList TakeBoxes();

private:
    Workstation FWorkstation;
    MessageBoxes::TestHook FBoxes;
    TfrmMain FForm;
};
