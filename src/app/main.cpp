// The workstation's entry point: everything from the data module to the event loop is in
// RunWorkstation, where the tests can reach it too.

#include "AppStartup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(CLINIC_VERSION));
    return RunWorkstation();
}
