#include "DocumentPreview.h"

#include "ContentPreview.h"
#include "ImageView.h"

namespace {

// The Documents tab lends its query's buffer (QByteArray::fromRawData), which is gone once the
// tab's handler returns; such bytes own no storage, report no capacity, and are copied. Bytes
// with storage of their own are only shared.
QByteArray keptBytes(const QByteArray& AContent) {
    if (AContent.capacity() == 0)
        return QByteArray(AContent.constData(), AContent.size());
    return AContent;
}

// A JPEG shown small is decoded at a reduced size; the control keeps its bytes so that it can
// decode them again, without another query, when it grows.
void showPicture(ImageView& AImage, const ContentPreview& APreview, const QByteArray& AContent) {
    if (APreview.picture.size() == APreview.fullSize) {
        AImage.setImage(APreview.picture);
        return;
    }
    AImage.setImage(APreview.picture, APreview.fullSize,
                    [bytes = keptBytes(AContent)](QSize ADisplaySize) {
                        return decodePreviewPicture(bytes, ADisplaySize);
                    });
}

} // namespace

QString ShowDocumentoPreview(const QByteArray& AContent, ImageView* AImage) {
    if (AImage)
        AImage->clear();
    const QSize display = AImage ? AImage->displaySize() : ImageView::defaultDisplaySize();
    const ContentPreview preview = previewContent(AContent, display);
    if (AImage && !preview.picture.isNull())
        showPicture(*AImage, preview, AContent);
    return preview.infoText;
}
