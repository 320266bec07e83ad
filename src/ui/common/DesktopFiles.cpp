#include "DesktopFiles.h"

#include <QDesktopServices>
#include <QUrl>

namespace DesktopFiles {

// The outcome is not checked: a missing or failing viewer is the desktop's business.
void openFile(const QString& APath) {
    if (TestHook* hook = TestHook::active()) {
        hook->record(APath);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(APath));
}

} // namespace DesktopFiles
