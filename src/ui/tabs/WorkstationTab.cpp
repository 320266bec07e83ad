/*
 * Gives each tab its white page and repaints the tab's grids on every privacy announcement.
 */
#include "WorkstationTab.h"

#include "DataGrid.h"
#include "WorkstationContext.h"

WorkstationTab::WorkstationTab(const char* ASheetName, WorkstationContext& AContext,
                               QWidget* AParent)
    : QWidget(AParent), FContext(AContext) {
    setObjectName(QLatin1String(ASheetName));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    connect(&FContext, &WorkstationContext::PrivacyModeChanged, this,
            &WorkstationTab::RepaintGrids);
}

void WorkstationTab::RepaintGrids() {
    // findChildren searches at any depth, so grids inside nested panels repaint too.
    for (DataGrid* grid : findChildren<DataGrid*>())
        grid->viewport()->update();
}
