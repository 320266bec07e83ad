/*
 * Helpers that create the widgets both dialogs share and set their colours through the palette.
 */
#include "DialogLook.h"

#include "AppFonts.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace DialogLook {

QFrame* Panel(QWidget* AParent, const QString& AName, const QColor& AColor) {
    auto* panel = new QFrame(AParent);
    panel->setObjectName(AName);
    panel->setFrameShape(QFrame::NoFrame);
    SetBackground(panel, AColor);
    return panel;
}

void SetBackground(QWidget* AWidget, const QColor& AColor) {
    QPalette palette = AWidget->palette();
    palette.setColor(QPalette::Window, AColor);
    AWidget->setPalette(palette);
    // Without automatic filling the widget leaves its background unpainted, and the Window colour
    // would not be seen.
    AWidget->setAutoFillBackground(true);
}

void SetTextColor(QWidget* AWidget, const QColor& AColor) {
    QPalette palette = AWidget->palette();
    palette.setColor(QPalette::WindowText, AColor);
    // WindowText colours labels and Text colours what edit boxes show, so one call covers either
    // kind of widget.
    palette.setColor(QPalette::Text, AColor);
    AWidget->setPalette(palette);
}

QLabel* Label(QWidget* AParent, const QString& AName, const QString& AText, int APixelSize,
              bool ABold) {
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    label->setFont(AppFonts::windowFont(APixelSize, ABold));
    return label;
}

QLineEdit* PasswordEdit(QWidget* AParent, const QString& AName) {
    auto* edit = new QLineEdit(AParent);
    edit->setObjectName(AName);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return edit;
}

void CentreOnScreen(QWidget* AWindow) {
    const QWidget* parent = AWindow->parentWidget();
    // A window without a parent is centred on the primary screen; with no screen at all it stays
    // where it is.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame geometry includes the title bar, so the whole window, not just its contents, is
    // centred.
    QRect frame = AWindow->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    AWindow->move(frame.topLeft());
}

} // namespace DialogLook
