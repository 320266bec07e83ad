#pragma once

// The main window signed in on a practice with two patients, their visits and clinical
// sections, and the helpers that drive the clinical history tab as the user does: clicks on
// tabs, rows and buttons, typing, and keyboard choices in the section list.
//
// Patients 101 "GARCÍA LÓPEZ, MARÍA" and 102 "RUIZ SOTO, PEDRO". Visits 1 and 3 (patient 101)
// and 2 and 4 (patient 102); practitioner 9 "DR. LUIS ORTEGA" saw visits 2 and 3. Section
// kinds 1, 2, 4 (named by a tab), 5, 6 and 8 (named by a line break) are listed; 0, 3 and 7
// are not (key not above 0, NULL name, spaces only). Visit 3 has sections 10 (kind 2) and 11
// (kind 5); visit 1 has 21 (kind 4) and 20 (kind 6).

#include "DataGrid.h"
#include "MessageBoxes.h"
#include "Workstation.h"
#include "uFrmMain.h"

#include <QString>
#include <QStringList>

class QWidget;

// Types AText into AWidget key by key, accented letters included.
void TypeText(QWidget* AWidget, const QString& AText);
// The bytes of a text as the server stores it, upper-case hexadecimal (as HEX() gives them).
QString Hex(const QString& AText);

class HistoryDesk {
public:
    explicit HistoryDesk(qint32 ADoctor = 7);

    Workstation& Ws() { return FWorkstation; }
    testsupport::TestSchema& Db() { return FWorkstation.Db(); }
    MessageBoxes::TestHook& Boxes() { return FBoxes; }
    TfrmMain& Frm() { return FFrm; }
    QString Scalar(const QString& ASql) { return Db().scalar(ASql); }

    template <typename T> T* Get(const char* AName) { return Child<T>(&FFrm, AName); }

    void Show();
    void Click(const char* AName);
    void OpenTab(int AIndex);
    // The current patient, chosen with a click on its row in the Patients tab's list.
    void ChoosePatient(qint32 AHistoria);
    // A click on the row of AGrid whose first column reads AKey.
    void ClickRow(DataGrid* AGrid, const QString& AKey);
    QStringList Column(const char* AGrid, int AColumn = 0);
    // The section list as "ID=text" items joined with "|".
    QString SectionKinds();
    // Picks a section kind with the keyboard, as the list takes no typing.
    void ChooseSectionKind(int AKind);
    // Types AText at the end of a memo, on a line of its own.
    void AppendLine(const char* AMemo, const QString& AText);
    void SetSearch(const QString& AText);

private:
    Workstation FWorkstation;
    MessageBoxes::TestHook FBoxes;
    TfrmMain FFrm;
};
