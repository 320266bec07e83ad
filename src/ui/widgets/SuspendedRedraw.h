#pragma once

// Keeps a control from repainting while it is refilled, and lets it repaint again however
// the refill ends (an error leaving the loader included).

#include <QPointer>
#include <QWidget>

class SuspendedRedraw {
public:
    explicit SuspendedRedraw(QWidget* AWidget) : FWidget(AWidget) {
        FWidget->setUpdatesEnabled(false);
    }
    ~SuspendedRedraw() {
        if (FWidget)
            FWidget->setUpdatesEnabled(true);
    }
    SuspendedRedraw(const SuspendedRedraw&) = delete;
    SuspendedRedraw& operator=(const SuspendedRedraw&) = delete;

private:
    QPointer<QWidget> FWidget;
};
