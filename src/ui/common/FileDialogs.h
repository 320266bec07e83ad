#pragma once

// The program's file-open and file-save dialogs. A filter is written as the program's own
// texts are, "description|patterns|description|patterns", patterns separated by ";"; the first
// entry is selected when the dialog opens. An empty result means the user cancelled.
// A test installs a FileDialogs::TestHook and queues a file name or a cancel for each dialog.

#include "AnswerQueue.h"
#include "HookSlot.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace FileDialogs {

enum class Kind { Open, Save };

struct Request {
    Kind kind;
    QString caption;
    QString presetName;
    QString filter;
};

// APresetName (a file name or a full path, may be empty) is proposed when the dialog opens.
QString getOpenFileName(QWidget* AParent, const QString& ACaption, const QString& APresetName,
                        const QString& AFilter);
// Replaces an existing file without asking: the caller decides what a save may overwrite.
QString getSaveFileName(QWidget* AParent, const QString& ACaption, const QString& APresetName,
                        const QString& AFilter = {});

// The filter as the toolkit's dialog reads it: one entry per description, its patterns
// separated by blanks in parentheses after the description.
QStringList toNameFilters(const QString& AFilter);

class TestHook : public HookSlot<TestHook>, public AnswerQueue<Request> {
public:
    TestHook() : HookSlot(this) {}
    void queueFileName(const QString& APath) { queueValue(APath); }
};

} // namespace FileDialogs
