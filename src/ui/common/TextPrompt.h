#pragma once

// The program's one-line text prompt: a title, a label and an initial text. It gives the
// confirmed text, or nothing when the user cancels; the caller decides what a cancel means.
// A test installs a TextPrompt::TestHook and queues a text or a cancel for each prompt.

#include "AnswerQueue.h"
#include "HookSlot.h"

#include <QString>

#include <optional>

class QWidget;

namespace TextPrompt {

struct Request {
    QString title;
    QString label;
    QString initialText;
};

std::optional<QString> getText(QWidget* AParent, const QString& ATitle, const QString& ALabel,
                               const QString& AInitialText);

class TestHook : public HookSlot<TestHook>, public AnswerQueue<Request> {
public:
    TestHook() : HookSlot(this) {}
    void queueText(const QString& AText) { queueValue(AText); }
};

} // namespace TextPrompt
