#pragma once

// The image control of the photo frame and of the document viewer. It shows one picture
// scaled up or down to fit its contents area, proportions kept, centred. With no picture it
// draws nothing at all, so whatever lies behind it (the frame's "Sin Foto") stays visible.

#include <QImage>
#include <QSize>
#include <QWidget>

class ImageView : public QWidget {
    Q_OBJECT

public:
    explicit ImageView(QWidget* AParent = nullptr);

    void setImage(const QImage& AImage);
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

private:
    const QImage& scaledFor(QSize ADevicePixels);

    QImage FImage;
    // The last picture drawn, already scaled: repaints at an unchanged size skip the scaling.
    QImage FScaled;
};
