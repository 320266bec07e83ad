#pragma once

// JPEG pictures decoded in memory, at the smallest of the decoder's reduced sizes that still
// covers the area the picture is shown in: a 24-megapixel photograph shown in a 110 × 128
// frame is decoded at an eighth of its size, which is both far faster and far smaller than a
// full decode followed by scaling.

#include <QByteArray>
#include <QImage>
#include <QSize>

// Pictures beyond this many pixels are refused before anything is allocated for them: a
// damaged or hostile header must not be able to exhaust the workstation's memory.
inline constexpr qint64 MaxJpegPixels = 200'000'000;
// Progressive and multi-scan pictures are decoded through a buffer of every coefficient of
// the whole picture, whatever size they are shown at: up to two bytes per pixel and colour
// component. Those whose buffer could pass this many bytes are refused, so that a header of a
// few hundred bytes cannot make the decoder take gigabytes.
inline constexpr qint64 MaxBufferedJpegBytes = 512LL * 1024 * 1024;

// The picture's own size, from its header. Raises PictureDecodeError when the header cannot be
// read or announces more than MaxJpegPixels.
QSize jpegImageSize(const QByteArray& AContent);

// The size to decode a picture of AImageSize at, so that once fitted into ADisplaySize
// (proportions kept) it is only ever scaled down. Sizes below the picture's own are the
// decoder's reductions by 2, 4 and 8.
QSize jpegDecodeSize(QSize AImageSize, QSize ADisplaySize);

// Decodes AContent for showing in ADisplaySize (device pixels). Colour pictures come back as
// RGB32, grey ones as Grayscale8, CMYK ones converted to RGB32. A picture the decoder can
// read despite minor damage (a truncated end, for instance) is returned as far as it could
// be read. Raises PictureDecodeError with the decoder's message otherwise.
QImage decodeJpeg(const QByteArray& AContent, QSize ADisplaySize);
