#include "ImageView.h"

#include <QPainter>

ImageView::ImageView(QWidget* AParent) : QWidget(AParent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void ImageView::setImage(const QImage& AImage) {
    FImage = AImage;
    FScaled = QImage();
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

const QImage& ImageView::scaledFor(QSize ADevicePixels) {
    if (FScaled.isNull() || FScaled.size() != ADevicePixels) {
        FScaled = FImage.scaled(ADevicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        FScaled.setDevicePixelRatio(devicePixelRatioF());
    }
    return FScaled;
}
