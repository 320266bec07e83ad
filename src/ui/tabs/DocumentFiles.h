#pragma once

// The files of the Documents tab: the one the user attaches, read whole, and the one a
// document is exported to, which is never left half-written. Errors carry a Spanish message
// that names the file and the system's reason.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <stdexcept>

class DocumentFileError : public std::runtime_error {
public:
    explicit DocumentFileError(const QString& AMessage)
        : std::runtime_error(AMessage.toStdString()) {}
};

// The whole file, read straight into one array. Raises DocumentFileError when the file
// cannot be opened or read, or does not fit in memory.
QByteArray ReadDocumentFile(const QString& APath);

// Writes ABytes to a temporary file beside APath, flushes it to disk and renames it over
// APath, so the file at APath is either the previous one or the complete new one. Raises
// DocumentFileError on any failure; the temporary file is removed and APath is untouched.
void ReplaceDocumentFile(const QString& APath, QByteArrayView ABytes);
