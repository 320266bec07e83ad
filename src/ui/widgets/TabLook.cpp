#include "TabLook.h"

#include "DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>

namespace {

constexpr int TopBandHeight = 48;
// What a list keeps when the user gives its panel all the room a divider allows.
constexpr int SmallestListSize = 120;
const QColor TopBandColour(0xF3, 0xF3, 0xF3);

} // namespace

QWidget* CreateTopBand(QWidget* AParent, const char* AName) {
    auto* band = new QWidget(AParent);
    band->setObjectName(QLatin1String(AName));
    band->setFixedHeight(TopBandHeight);
    band->setAutoFillBackground(true);
    QPalette colours = band->palette();
    colours.setColor(QPalette::Window, TopBandColour);
    band->setPalette(colours);
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    return band;
}

QHBoxLayout* TopBandLayout(QWidget* ABand) {
    return qobject_cast<QHBoxLayout*>(ABand->layout());
}

QLabel* CreateNamedLabel(QWidget* AParent, const char* AName, const QString& AText) {
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(QLatin1String(AName));
    return label;
}

QLineEdit* CreateNamedEdit(QWidget* AParent, const char* AName) {
    auto* edit = new QLineEdit(AParent);
    edit->setObjectName(QLatin1String(AName));
    return edit;
}

QPushButton* CreateNamedButton(QWidget* AParent, const char* AName, const QString& AText) {
    auto* button = new QPushButton(AText, AParent);
    button->setObjectName(QLatin1String(AName));
    button->setAutoDefault(false);
    return button;
}

DataGrid* CreateListGrid(QWidget* AParent, const char* AName, TQuery* AQuery) {
    auto* grid = new DataGrid(AParent);
    grid->setObjectName(QLatin1String(AName));
    grid->SetQuery(AQuery);
    return grid;
}

QSplitter* CreatePanelSplitter(QWidget* AParent, const char* AName, Qt::Orientation AOrientation,
                               QWidget* AFirst, QWidget* ASecond, QWidget* AKept, int AKeptSize) {
    auto* splitter = new QSplitter(AOrientation, AParent);
    splitter->setObjectName(QLatin1String(AName));
    splitter->setChildrenCollapsible(false);
    splitter->setOpaqueResize(true);
    for (QWidget* side : {AFirst, ASecond}) {
        splitter->addWidget(side);
        if (qobject_cast<DataGrid*>(side)) {
            if (AOrientation == Qt::Horizontal)
                side->setMinimumWidth(SmallestListSize);
            else
                side->setMinimumHeight(SmallestListSize);
        }
    }
    // A side with no stretch keeps the size it was given; the side that stretches takes
    // whatever the page gains or loses.
    const int kept = splitter->indexOf(AKept);
    splitter->setStretchFactor(kept, 0);
    splitter->setStretchFactor(1 - kept, 1);
    splitter->setSizes({AKeptSize, AKeptSize});
    return splitter;
}
