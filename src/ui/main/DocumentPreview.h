#pragma once

// Turns the bytes of a stored photograph or document into something on screen, entirely in
// memory: the viewer's caption promises that no patient document is ever written to a
// temporary file, and nothing here does.

#include <QByteArray>
#include <QString>

class ImageView;

// A content is recognised by its first bytes, never by a file name, in this order.
enum class PreviewKind { TooShort, Jpeg, Bmp, Pdf, Other };

PreviewKind classifyContent(const QByteArray& AContent);
// The viewer's info text for AKind and a content of AByteCount bytes (empty for TooShort).
QString previewInfoText(PreviewKind AKind, qsizetype AByteCount);

// Clears AImage, then shows AContent in it when it is a JPEG or a bitmap, and returns the
// info text. A content that starts like a JPEG or a bitmap but cannot be decoded raises
// PictureDecodeError, leaving AImage empty. AImage may be null: the content is then only
// classified and checked.
QString ShowDocumentoPreview(const QByteArray& AContent, ImageView* AImage);
