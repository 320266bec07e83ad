#pragma once

// The pieces that the list tabs of the main window share: the light band across the top of a
// tab that holds its search controls, named controls for it, and the list grid bound to its
// query.

#include <QString>

class DataGrid;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TQuery;

// A 48-pixel band with the colour #F3F3F3 and no border; its controls go into TopBandLayout.
QWidget* CreateTopBand(QWidget* AParent, const char* AName);
QHBoxLayout* TopBandLayout(QWidget* ABand);

QLabel* CreateNamedLabel(QWidget* AParent, const char* AName, const QString& AText);
QLineEdit* CreateNamedEdit(QWidget* AParent, const char* AName);
// Buttons on a tab act on that tab only: they never take Enter from the editors.
QPushButton* CreateNamedButton(QWidget* AParent, const char* AName, const QString& AText);
// A grid that shows AQuery's rows, with the window's list conventions.
DataGrid* CreateListGrid(QWidget* AParent, const char* AName, TQuery* AQuery);
