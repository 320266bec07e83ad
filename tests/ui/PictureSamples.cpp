/*
 * Builds sample pictures and encodes them with TurboJPEG, plus byte-level variants of finished
 * files. photographLike and filled produce RGB32 images. The jpegOf family converts them to a
 * packed 8-bit format and hands them to compress, which owns the library handle and output buffer
 * for the length of one call. paddedTo and withAnnouncedSize then edit an encoded file's bytes
 * without re-encoding it.
 */
#include "PictureSamples.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <turbojpeg.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace PictureSamples {

namespace {

// APitch is bytes per row, which may exceed width × channels. Qt pads each row to 4 bytes, so an
// RGB888 row 5 pixels wide is 16 bytes, not 15. The result is copied and the error text taken
// before tjFree and tjDestroy, because the text belongs to the handle.
QByteArray compress(const uchar* APixels, QSize ASize, int APitch, int APixelFormat,
                    int ASubsampling, int AQuality, int AFlags = 0) {
    tjhandle handle = tjInitCompress();
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    const int result =
        tjCompress2(handle, APixels, ASize.width(), APitch, ASize.height(), APixelFormat, &output,
                    &outputSize, ASubsampling, AQuality, AFlags);
    const QByteArray jpeg =
        result == 0 ? QByteArray(reinterpret_cast<const char*>(output), qsizetype(outputSize))
                    : QByteArray();
    const std::string error = result == 0 ? std::string() : tjGetErrorStr2(handle);
    tjFree(output);
    tjDestroy(handle);
    if (result != 0)
        throw std::runtime_error("sample JPEG could not be encoded: " + error);
    return jpeg;
}

} // namespace

QImage photographLike(QSize ASize, int AGrain, quint32 ASeed) {
    QImage image(ASize, QImage::Format_RGB32);
    QRandomGenerator noise(ASeed);
    // Clamping to 1 only protects the divisions below; an empty size makes the loops run zero
    // times anyway.
    const int width = std::max(1, ASize.width());
    const int height = std::max(1, ASize.height());
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = AGrain > 0 ? noise.bounded(-AGrain, AGrain + 1) : 0;
            // Red grows left to right: with width 6000, x = 0 gives 40 and x = 3000 gives 130.
            // Green grows downwards the same way, and blue falls from 200 along the diagonal. One
            // grain offset shifts all three channels.
            const int r = 40 + 180 * x / width + grain;
            const int g = 60 + 150 * y / height + grain;
            const int b = 200 - 120 * (x + y) / (width + height) + grain;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image;
}

QImage filled(QSize ASize, QColor AColour) {
    QImage image(ASize, QImage::Format_RGB32);
    image.fill(AColour);
    return image;
}

QByteArray jpegOf(const QImage& AImage, int AQuality) {
    const QImage rgb = AImage.convertToFormat(QImage::Format_RGB888);
    return compress(rgb.constBits(), rgb.size(), int(rgb.bytesPerLine()), TJPF_RGB, TJSAMP_420,
                    AQuality);
}

// Unlike jpegOf, chroma keeps full resolution (TJSAMP_444) and the scans are progressive.
QByteArray progressiveJpegOf(const QImage& AImage, int AQuality) {
    const QImage rgb = AImage.convertToFormat(QImage::Format_RGB888);
    return compress(rgb.constBits(), rgb.size(), int(rgb.bytesPerLine()), TJPF_RGB, TJSAMP_444,
                    AQuality, TJFLAG_PROGRESSIVE);
}

QByteArray greyJpegOf(const QImage& AImage, int AQuality) {
    const QImage grey = AImage.convertToFormat(QImage::Format_Grayscale8);
    return compress(grey.constBits(), grey.size(), int(grey.bytesPerLine()), TJPF_GRAY, TJSAMP_GRAY,
                    AQuality);
}

// Each pixel repeats the same four inverted bytes, so cyan 200 is stored as 55. The pitch is
// exactly width × 4 because the vector has no row padding. The quality is fixed at 95.
QByteArray cmykJpegOf(QSize ASize, uchar ACyan, uchar AMagenta, uchar AYellow, uchar ABlack) {
    std::vector<uchar> pixels;
    pixels.reserve(std::size_t(ASize.width()) * ASize.height() * 4);
    for (int i = 0; i < ASize.width() * ASize.height(); ++i)
        pixels.insert(pixels.end(), {uchar(255 - ACyan), uchar(255 - AMagenta),
                                     uchar(255 - AYellow), uchar(255 - ABlack)});
    return compress(pixels.data(), ASize, ASize.width() * 4, TJPF_CMYK, TJSAMP_444, 95);
}

QByteArray bmpOf(const QImage& AImage) {
    QByteArray bytes;
    // Writing through the buffer grows the QByteArray, which is then returned.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!AImage.save(&buffer, "BMP"))
        throw std::runtime_error("sample bitmap could not be written");
    return bytes;
}

// Equal sizes append nothing; a larger content throws rather than being cut.
QByteArray paddedTo(QByteArray AContent, qsizetype ASize) {
    if (AContent.size() > ASize)
        throw std::logic_error("sample is already larger than the size asked for");
    AContent.append(ASize - AContent.size(), '\0');
    return AContent;
}

QByteArray withAnnouncedSize(QByteArray AJpeg, quint16 AWidth, quint16 AHeight) {
    // Frame header, baseline (FF C0) or progressive (FF C2): length (2), precision (1),
    // height (2), width (2).
    qsizetype frame = AJpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        frame = AJpeg.indexOf(QByteArray("\xFF\xC2", 2));
    if (frame < 0)
        throw std::logic_error("sample JPEG has no frame header");
    // frame is the offset of the marker's FF byte. Height sits at +5 and +6 and width at +7 and
    // +8, both big-endian: width 300 (0x012C) writes 0x01 then 0x2C. A baseline marker is searched
    // first and wins when both are present.
    AJpeg[frame + 5] = char(AHeight >> 8);
    AJpeg[frame + 6] = char(AHeight & 0xFF);
    AJpeg[frame + 7] = char(AWidth >> 8);
    AJpeg[frame + 8] = char(AWidth & 0xFF);
    return AJpeg;
}

} // namespace PictureSamples
