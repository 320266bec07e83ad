#pragma once

// The image control of the photo frame and of the document viewer. It shows one picture
// scaled up or down to fit its contents area, proportions kept, centred. With no picture it
// draws nothing at all, so whatever lies behind it (the frame's "Sin Foto") stays visible.
//
// A picture decoded smaller than its own size for the control's size at the time can come with
// a source that decodes it again: when the control grows past what the picture covers, the
// control asks the source for one that fits the new size, so the picture never goes soft.

#include <QImage>
#include <QSize>
#include <QWidget>

#include <functional>

class ImageView : public QWidget {
    Q_OBJECT

public:
    // Decodes the picture again for a display size in device pixels.
    using PictureSource = std::function<QImage(QSize ADisplaySize)>;

    explicit ImageView(QWidget* AParent = nullptr);

    void setImage(const QImage& AImage);
    // Shows AImage, a picture of AFullSize decoded smaller for the present display size, and
    // keeps ASource to decode it larger when the control grows.
    void setImage(const QImage& AImage, QSize AFullSize, PictureSource ASource);
    void clear();
    const QImage& image() const { return FImage; }
    bool isEmpty() const { return FImage.isNull(); }

    // The size, in device pixels, that a picture is fitted into: the contents area once the
    // control has been given a size, otherwise a size that suits a document viewer, so that
    // a picture decoded for it before the first layout still looks sharp.
    QSize displaySize() const;
    // Where the current picture is drawn, in the control's coordinates; empty without one.
    QRect imageRect() const;

    // The largest rectangle with AImageSize's proportions that fits AArea, centred in it.
    static QRect fittedRect(QSize AImageSize, const QRect& AArea);
    static QSize defaultDisplaySize() { return {1280, 1024}; }

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    const QImage& scaledFor(QSize ADevicePixels);
    bool needsLargerPicture() const;
    void decodeLargerPicture();

    QImage FImage;
    // The last picture drawn, already scaled: repaints at an unchanged size skip the scaling.
    QImage FScaled;
    // Set only while FImage is smaller than the picture it was decoded from.
    QSize FFullSize;
    PictureSource FSource;
};
