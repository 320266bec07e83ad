#pragma once

// Hands a file to the desktop, which opens it with the application associated with its kind.
// The program neither waits for that application nor learns whether it started. A test
// installs a DesktopFiles::TestHook to record the requests instead of launching a viewer.

#include "HookSlot.h"

#include <QString>
#include <QStringList>

namespace DesktopFiles {

void openFile(const QString& APath);

class TestHook : public HookSlot<TestHook> {
public:
    TestHook() : HookSlot(this) {}

    const QStringList& opened() const { return FOpened; }
    void record(const QString& APath) { FOpened.append(APath); }

private:
    QStringList FOpened;
};

} // namespace DesktopFiles
