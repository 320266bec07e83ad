#pragma once

// Puts the preview of a stored photograph or document into an image control. What the bytes
// are and how they are decoded is the preview unit's business (ContentPreview.h); this only
// hands the picture to the control.

#include <QByteArray>
#include <QString>

class ImageView;

// Clears AImage, then shows AContent in it when it is a JPEG or a bitmap, and returns the
// info text. A content that starts like a JPEG or a bitmap but cannot be decoded raises
// PictureDecodeError, leaving AImage empty. A JPEG decoded smaller than its own size keeps its
// bytes with AImage, which decodes them again when it grows. AImage may be null: the content
// is then only classified and checked.
QString ShowDocumentoPreview(const QByteArray& AContent, ImageView* AImage);
