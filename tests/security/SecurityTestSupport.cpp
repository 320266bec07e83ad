/*
 * Bodies for the security tests' helpers. The PrintTo overloads give googletest a readable form of
 * QString and QByteArray. ScopedConfigHome points XDG_CONFIG_HOME at its temporary directory and
 * restores the earlier state on destruction. The file helpers record a non-fatal failure and let
 * the test go on.
 */
#include "SecurityTestSupport.h"

#include <QFile>

void PrintTo(const QString& AText, std::ostream* AOut) {
    *AOut << '"';
    for (const QChar unit : AText) {
        const char16_t code = unit.unicode();
        if (code >= 0x20 && code < 0x7F)
            *AOut << char(code);
        else
            *AOut << "\\u" << QString::number(code, 16).rightJustified(4, u'0').toStdString();
    }
    *AOut << '"';
}

void PrintTo(const QByteArray& ABytes, std::ostream* AOut) {
    *AOut << "hex:" << ABytes.toHex().toStdString();
}

// FDir is declared before both saved fields, so it exists before the body reads its path. The flag
// tells an unset variable from one set to an empty value.
ScopedConfigHome::ScopedConfigHome()
    : FHadPrevious(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      FPrevious(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.path()));
}

// Restores the earlier value, or removes the variable if there was none, so later tests see the
// environment as it was.
ScopedConfigHome::~ScopedConfigHome() {
    if (FHadPrevious)
        qputenv("XDG_CONFIG_HOME", FPrevious);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString ScopedConfigHome::KeyFilePath() const {
    return FDir.filePath(QStringLiteral("estacion-clinica/user-protection.key"));
}

QByteArray ReadFileBytes(const QString& APath) {
    QFile file(APath);
    // Hands back empty bytes after the failure is recorded. A caller comparing contents then fails
    // too.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << APath.toStdString();
        return {};
    }
    return file.readAll();
}

void WriteFileBytes(const QString& APath, const QByteArray& ABytes) {
    QFile file(APath);
    // A short write counts as a failure just like a refused open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(ABytes) != ABytes.size())
        ADD_FAILURE() << "cannot write " << APath.toStdString();
}
