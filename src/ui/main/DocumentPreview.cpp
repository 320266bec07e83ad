#include "DocumentPreview.h"

#include "ContentPreview.h"
#include "ImageView.h"

QString ShowDocumentoPreview(const QByteArray& AContent, ImageView* AImage) {
    if (AImage)
        AImage->clear();
    const QSize display = AImage ? AImage->displaySize() : ImageView::defaultDisplaySize();
    const ContentPreview preview = previewContent(AContent, display);
    if (AImage && !preview.picture.isNull())
        AImage->setImage(preview.picture);
    return preview.infoText;
}
