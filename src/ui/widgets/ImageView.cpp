#include "ImageView.h"

#include <QPainter>

#include <utility>

ImageView::ImageView(QWidget* AParent) : QWidget(AParent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void ImageView::setImage(const QImage& AImage) {
    setImage(AImage, AImage.size(), {});
}

void ImageView::setImage(const QImage& AImage, QSize AFullSize, PictureSource ASource) {
    FImage = AImage;
    FScaled = QImage();
    const bool reduced = !AImage.isNull() && AImage.size() != AFullSize;
    FFullSize = reduced ? AFullSize : QSize();
    FSource = reduced ? std::move(ASource) : PictureSource();
    update();
}

void ImageView::clear() {
    setImage(QImage());
}

QSize ImageView::displaySize() const {
    const bool hasBeenSized = isVisible() || testAttribute(Qt::WA_Resized);
    const QSize area = contentsRect().size();
    const QSize logical = (hasBeenSized && !area.isEmpty()) ? area : defaultDisplaySize();
    return (QSizeF(logical) * devicePixelRatioF()).toSize();
}

QRect ImageView::imageRect() const {
    if (FImage.isNull())
        return {};
    return fittedRect(FImage.size(), contentsRect());
}

QRect ImageView::fittedRect(QSize AImageSize, const QRect& AArea) {
    if (AImageSize.isEmpty() || AArea.isEmpty())
        return {};
    const QSize size = AImageSize.scaled(AArea.size(), Qt::KeepAspectRatio);
    const QPoint offset((AArea.width() - size.width()) / 2, (AArea.height() - size.height()) / 2);
    return QRect(AArea.topLeft() + offset, size);
}

void ImageView::paintEvent(QPaintEvent*) {
    const QRect target = imageRect();
    if (target.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    QPainter painter(this);
    painter.drawImage(target, scaledFor((QSizeF(target.size()) * ratio).toSize()));
}

void ImageView::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    if (needsLargerPicture())
        decodeLargerPicture();
}

const QImage& ImageView::scaledFor(QSize ADevicePixels) {
    if (FScaled.isNull() || FScaled.size() != ADevicePixels) {
        FScaled = FImage.scaled(ADevicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        FScaled.setDevicePixelRatio(devicePixelRatioF());
    }
    return FScaled;
}

// The full picture fitted into the display, never beyond its own size, against what is held:
// a held picture that would have to be scaled up is one decoded for a smaller control.
bool ImageView::needsLargerPicture() const {
    if (!FSource)
        return false;
    const QSize drawn = FFullSize.scaled(displaySize(), Qt::KeepAspectRatio).boundedTo(FFullSize);
    return drawn.width() > FImage.width() || drawn.height() > FImage.height();
}

// A resize has nobody to report an error to: a picture that cannot be decoded again stays as
// it is, a little soft, and the source is not asked again.
void ImageView::decodeLargerPicture() {
    QImage larger;
    try {
        larger = FSource(displaySize());
    } catch (...) {
    }
    const bool isLarger = larger.width() > FImage.width() || larger.height() > FImage.height();
    if (larger.isNull() || !isLarger) {
        FSource = PictureSource();
        return;
    }
    setImage(larger, FFullSize, std::move(FSource));
}
