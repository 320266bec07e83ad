#pragma once

// Pictures made on the spot for the preview tests and benchmarks: JPEGs encoded with the
// same library the program decodes with (colour, grey and CMYK), and Windows bitmaps written
// by the toolkit.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace PictureSamples {

// A picture with smooth gradients and a grain of up to ±AGrain levels per pixel, like a
// photograph: it compresses and decodes at realistic speed, unlike a flat colour. A grain of
// 12 makes a file of about 2.4 bits per pixel at quality 90, as a detailed camera photograph.
QImage photographLike(QSize ASize, int AGrain = 12, quint32 ASeed = 1);
QImage filled(QSize ASize, QColor AColour);

QByteArray jpegOf(const QImage& AImage, int AQuality = 90);
// Progressive, colour at full resolution (4:4:4).
QByteArray progressiveJpegOf(const QImage& AImage, int AQuality = 90);
QByteArray greyJpegOf(const QImage& AImage, int AQuality = 90);
// Every pixel of the given CMYK values, stored inverted (255 means no ink) as editors do.
QByteArray cmykJpegOf(QSize ASize, uchar ACyan, uchar AMagenta, uchar AYellow, uchar ABlack);
QByteArray bmpOf(const QImage& AImage);

// AContent followed by zero bytes up to ASize bytes; decoders stop at the picture's end.
QByteArray paddedTo(QByteArray AContent, qsizetype ASize);
// A JPEG whose frame header announces AWidth × AHeight instead of its real size.
QByteArray withAnnouncedSize(QByteArray AJpeg, quint16 AWidth, quint16 AHeight);

} // namespace PictureSamples
