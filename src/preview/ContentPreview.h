#pragma once

// What the in-memory viewer makes of a stored photograph or document: its kind, recognised by
// the first bytes and never by a file name, the viewer's info text and, for a JPEG or a
// bitmap, the picture decoded for the size it is shown at. Everything happens in memory; the
// viewer's caption promises that no patient document is ever written to a temporary file.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Tested in this order.
enum class PreviewKind { TooShort, Jpeg, Bmp, Pdf, Other };

PreviewKind classifyContent(const QByteArray& AContent);
// The viewer's info text for AKind and a content of AByteCount bytes (empty for TooShort).
QString previewInfoText(PreviewKind AKind, qsizetype AByteCount);

struct ContentPreview {
    PreviewKind kind = PreviewKind::TooShort;
    QString infoText;
    // Null unless the content is a JPEG or a bitmap.
    QImage picture;
    // The picture's own size. A JPEG shown small is decoded at a reduced size, so this is
    // larger than the picture's whenever a larger display could have it decoded again.
    QSize fullSize;
};

// Classifies AContent and decodes its picture for ADisplaySize (device pixels). A content that
// starts like a JPEG or a bitmap but cannot be decoded raises PictureDecodeError.
ContentPreview previewContent(const QByteArray& AContent, QSize ADisplaySize);

// The picture of a JPEG or bitmap content decoded for ADisplaySize; raises PictureDecodeError
// when it cannot be decoded, and returns a null image for any other content.
QImage decodePreviewPicture(const QByteArray& AContent, QSize ADisplaySize);
