#pragma once

// The pieces that the list tabs of the main window share: the light band across the top of a
// tab that holds its search controls, named controls for it, the list grid bound to its
// query, and the divider between a list and its panel.

#include <QString>
#include <Qt>

#include <initializer_list>

class DataGrid;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QWidget;
class TQuery;

// A 48-pixel band with the colour #F3F3F3 and no border; its controls go into TopBandLayout.
QWidget* CreateTopBand(QWidget* AParent, const char* AName);
QHBoxLayout* TopBandLayout(QWidget* ABand);
// A band whose controls come in groups, each a layout added to TopBandLayout in order: where
// the band is too narrow to hold every group on one line, each group takes a line of its own
// and the band grows to hold them, so that no control is squeezed below its size.
void WrapGroupsWhenNarrow(QWidget* ABand);
// A row of controls for a grouped band.
QHBoxLayout* AddBandGroup(QWidget* ABand, std::initializer_list<QWidget*> AControls);

QLabel* CreateNamedLabel(QWidget* AParent, const char* AName, const QString& AText);
QLineEdit* CreateNamedEdit(QWidget* AParent, const char* AName);
// Buttons on a tab act on that tab only: they never take Enter from the editors.
QPushButton* CreateNamedButton(QWidget* AParent, const char* AName, const QString& AText);
// A grid that shows AQuery's rows, with the window's list conventions.
DataGrid* CreateListGrid(QWidget* AParent, const char* AName, TQuery* AQuery);

// A divider between a list and the panel beside or below it (AFirst left or above, ASecond
// right or below), which the user drags to give either side more room. AKept keeps its size,
// AKeptSize until the user moves the divider, when the page grows or shrinks; the other side
// takes the rest. Neither side can be squeezed to nothing, and a list keeps room for a few
// rows and columns. The divider stays where the user left it: only the user moves it.
QSplitter* CreatePanelSplitter(QWidget* AParent, const char* AName, Qt::Orientation AOrientation,
                               QWidget* AFirst, QWidget* ASecond, QWidget* AKept, int AKeptSize);
