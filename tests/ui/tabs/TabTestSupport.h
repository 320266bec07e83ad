#pragma once

// What the tab tests share: a signed-in main window on a private practice schema, entering
// a tab as the user does, and reading a grid as the user sees it.

#include "DataGrid.h"
#include "Workstation.h"
#include "uFrmMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

// A workstation signed in as practitioner 7 with its main window shown (the patient list is
// loaded, its first row current).
struct OpenWorkstation {
    explicit OpenWorkstation(const QString& ARows = {}, const WorkstationOptions& AOptions = {})
        : ws(AOptions) {
        if (!ARows.isEmpty())
            ws.Db().exec(ARows);
        ws.SignInAs(7);
        frm = std::make_unique<TfrmMain>();
        frm->show();
    }

    template <typename T> T* Find(const char* AName) const { return Child<T>(frm.get(), AName); }

    // Selects the tab as the user does, from another tab if it is the current one already.
    void Enter(const char* ATab) const {
        auto* pages = Find<QTabWidget>("pgcMain");
        QWidget* sheet = Find<QWidget>(ATab);
        if (pages->currentWidget() == sheet)
            pages->setCurrentIndex(pages->indexOf(sheet) == 0 ? 1 : 0);
        pages->setCurrentWidget(sheet);
    }

    void Click(const char* AButton) const {
        QTest::mouseClick(Find<QPushButton>(AButton), Qt::LeftButton);
    }

    // Makes the patient with history number AHistoria current, through the patient search.
    void SelectPatient(qint32 AHistoria) const {
        Find<QLineEdit>("edtBuscarPaciente")->setText(QString::number(AHistoria));
        Click("btnBuscarPaciente");
    }

    Workstation ws;
    std::unique_ptr<TfrmMain> frm;
};

// The column titles of a grid, in order.
inline QStringList Titles(const DataGrid* AGrid) {
    QStringList titles;
    for (int column = 0; column < AGrid->model()->columnCount(); ++column)
        titles << AGrid->model()->headerData(column, Qt::Horizontal).toString();
    return titles;
}

// The texts a column shows, top to bottom.
inline QStringList ColumnTexts(const DataGrid* AGrid, const QString& AColumn) {
    QStringList texts;
    const int column = Titles(AGrid).indexOf(AColumn);
    if (column < 0)
        return {QStringLiteral("<no column %1>").arg(AColumn)};
    for (int row = 0; row < AGrid->model()->rowCount(); ++row)
        texts << AGrid->model()->index(row, column).data().toString();
    return texts;
}
