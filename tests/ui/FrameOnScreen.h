#pragma once

// An image view of the photo frame's size in a shown window with room for it to grow: the
// setting of the tests that grow a view past the picture it was given.

#include "ImageView.h"

#include <QSize>
#include <QTest>
#include <QWidget>

struct FrameOnScreen {
    explicit FrameOnScreen(QSize AWindowSize = {1000, 800}) : view(&window) {
        window.resize(AWindowSize);
        view.resize(110, 128);
        window.show();
    }
    bool Exposed() { return QTest::qWaitForWindowExposed(&window); }

    QWidget window;
    ImageView view;
};
