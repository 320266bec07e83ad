#pragma once

// Enter in a search box, with or without modifier keys, is its search button's: the key is
// consumed there, before the edit box or the window can act on it, and the button's handler
// runs exactly as a click runs it. Every other key is left to the box.

#include <QObject>

#include <functional>

class QLineEdit;
class QWidget;

class EnterKeyFilter : public QObject {
public:
    // AKeyDown is given the key code of every key pressed in the watched box and says whether
    // it consumed the key.
    EnterKeyFilter(QObject* AParent, std::function<bool(int)> AKeyDown);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    std::function<bool(int)> FKeyDown;
};

// Return or the keypad's Enter.
bool IsEnterKey(int AKey);

// Enter in ABox runs AClick as a user's action on AOwner: an error it raises is shown as any
// handler's is.
void RunOnEnter(QLineEdit* ABox, QWidget* AOwner, std::function<void()> AClick);
