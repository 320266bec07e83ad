#pragma once

// One page of the main window's page control. The window knows a tab only through this:
// Entered() when the user selects the page, and Refresh() at every show of the window. What
// the tabs share passes through the WorkstationContext handed to each one; a tab never calls
// another, and asks the window for anything beyond its own page through a signal.
//
// Every list grid of a tab repaints when the privacy mode is announced: the masks are applied
// as cells are painted, so no list runs its statement again. Grids without masked columns
// look the same.

#include <QWidget>

class WorkstationContext;

class WorkstationTab : public QWidget {
    Q_OBJECT

public:
    // ASheetName is the page's objectName (tsPacientes, ...).
    WorkstationTab(const char* ASheetName, WorkstationContext& AContext,
                   QWidget* AParent = nullptr);

    // The user selected this tab; a selection made by code does not count. Also called for
    // the tab on screen once a new connection (a sign-in after a lock, a saved configuration)
    // has closed every list, as if the user had entered it again.
    virtual void Entered() = 0;
    // The window became visible: its first display, or after an unlock. Nothing by default.
    virtual void Refresh() {}

protected:
    WorkstationContext& Context() const { return FContext; }

private:
    void RepaintGrids();

    WorkstationContext& FContext;
};
