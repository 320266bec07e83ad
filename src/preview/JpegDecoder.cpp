#include "JpegDecoder.h"

#include "PictureDecodeError.h"

#include <QSysInfo>

#include <turbojpeg.h>

#include <memory>

namespace {

struct DecompressorDeleter {
    void operator()(void* AHandle) const { tjDestroy(AHandle); }
};
using Decompressor = std::unique_ptr<void, DecompressorDeleter>;

struct JpegHeader {
    QSize size;
    int colorspace = TJCS_YCbCr;
};

struct OutputFormat {
    int pixelFormat;
    QImage::Format imageFormat;
};

// Refuses pictures with an absurd number of progressive scans, a known way to make a small
// file keep the decoder busy for minutes.
constexpr int DecodeFlags = TJFLAG_LIMITSCANS;

// What the markers before the first scan tell about how the picture is decoded.
struct JpegLayout {
    int components = 0;
    bool wholePictureBuffer = false;
};

bool isFrameMarker(uchar AMarker) {
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
    return AMarker >= 0xC0 && AMarker <= 0xCF && AMarker != 0xC4 && AMarker != 0xC8 &&
           AMarker != 0xCC;
}

bool isProgressiveFrame(uchar AMarker) {
    return AMarker == 0xC2 || AMarker == 0xC6 || AMarker == 0xCA || AMarker == 0xCE;
}

// Walks the marker segments up to the first scan. A picture is decoded through the whole-
// picture buffer when its frame is progressive or its first scan leaves out components. A
// walk that meets anything malformed stops with what it knows; the decoder reports the damage.
JpegLayout readLayout(const QByteArray& AContent) {
    const auto byteAt = [&AContent](qsizetype AIndex) { return uchar(AContent[AIndex]); };
    JpegLayout layout;
    qsizetype pos = 2;
    while (pos < AContent.size() && byteAt(pos) == 0xFF) {
        while (pos < AContent.size() && byteAt(pos) == 0xFF)
            ++pos;
        if (pos >= AContent.size())
            break;
        const uchar marker = byteAt(pos++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (pos + 2 > AContent.size())
            break;
        const qsizetype length = qsizetype(byteAt(pos)) << 8 | byteAt(pos + 1);
        if (length < 2 || pos + length > AContent.size())
            break;
        if (isFrameMarker(marker) && length >= 8) {
            layout.components = byteAt(pos + 7);
            layout.wholePictureBuffer = isProgressiveFrame(marker);
        } else if (marker == 0xDA && length >= 3) {
            layout.wholePictureBuffer =
                layout.wholePictureBuffer || byteAt(pos + 2) < layout.components;
            break;
        }
        pos += length;
    }
    return layout;
}

void checkBufferSize(const QByteArray& AContent, QSize ASize) {
    const JpegLayout layout = readLayout(AContent);
    if (!layout.wholePictureBuffer)
        return;
    // Rounded up to whole 16 × 16 blocks, the largest unit the buffer is padded to.
    const auto padded = [](int ALength) { return (qint64(ALength) + 15) / 16 * 16; };
    const qint64 bytes =
        padded(ASize.width()) * padded(ASize.height()) * qMax(layout.components, 1) * 2;
    if (bytes > MaxBufferedJpegBytes)
        throw PictureDecodeError(
            QStringLiteral("La imagen JPEG necesita demasiada memoria para mostrarla "
                           "(%1 × %2 píxeles).")
                .arg(ASize.width())
                .arg(ASize.height()));
}

QString decoderMessage(tjhandle AHandle) {
    return QString::fromLocal8Bit(tjGetErrorStr2(AHandle));
}

// The decoder reports damage it can work around (a missing end marker, a short last scan)
// as a warning and still delivers the picture; only its fatal errors stop us.
void checkDecoderResult(tjhandle AHandle, int AResult) {
    if (AResult != 0 && tjGetErrorCode(AHandle) != TJERR_WARNING)
        throw PictureDecodeError(decoderMessage(AHandle));
}

Decompressor openDecompressor() {
    Decompressor handle(tjInitDecompress());
    if (!handle)
        throw PictureDecodeError(decoderMessage(nullptr));
    return handle;
}

JpegHeader readHeader(tjhandle AHandle, const QByteArray& AContent) {
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    const int result = tjDecompressHeader3(
        AHandle, reinterpret_cast<const unsigned char*>(AContent.constData()),
        static_cast<unsigned long>(AContent.size()), &width, &height, &subsampling, &colorspace);
    checkDecoderResult(AHandle, result);
    if (width <= 0 || height <= 0)
        throw PictureDecodeError(QStringLiteral("La imagen JPEG no indica sus dimensiones."));
    if (qint64(width) * height > MaxJpegPixels)
        throw PictureDecodeError(
            QStringLiteral("La imagen JPEG es demasiado grande para mostrarla (%1 × %2 píxeles).")
                .arg(width)
                .arg(height));
    return {QSize(width, height), colorspace};
}

// RGB32 is the toolkit's native layout (0xffRRGGBB in a 32-bit word), so a decoded picture
// is drawn without another conversion.
int nativeRgb32PixelFormat() {
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;
}

OutputFormat outputFormatFor(int AColorspace) {
    switch (AColorspace) {
    case TJCS_GRAY:
        return {TJPF_GRAY, QImage::Format_Grayscale8};
    // The decoder does not turn CMYK into RGB; convertCmykToRgb32 does it afterwards.
    case TJCS_CMYK:
    case TJCS_YCCK:
        return {TJPF_CMYK, QImage::Format_RGB32};
    default:
        return {nativeRgb32PixelFormat(), QImage::Format_RGB32};
    }
}

// CMYK pictures store their inks inverted (255 means no ink), as the common image editors
// write them, so each colour is the inverted ink times the inverted black.
void convertCmykToRgb32(QImage& AImage) {
    for (int y = 0; y < AImage.height(); ++y) {
        uchar* pixel = AImage.scanLine(y);
        for (int x = 0; x < AImage.width(); ++x, pixel += 4) {
            const int k = pixel[3];
            const QRgb rgb = qRgb((pixel[0] * k + 127) / 255, (pixel[1] * k + 127) / 255,
                                  (pixel[2] * k + 127) / 255);
            *reinterpret_cast<QRgb*>(pixel) = rgb;
        }
    }
}

QImage allocatePicture(QSize ASize, QImage::Format AFormat) {
    QImage image(ASize, AFormat);
    if (image.isNull())
        throw PictureDecodeError(
            QStringLiteral("No hay memoria suficiente para la imagen JPEG (%1 × %2 píxeles).")
                .arg(ASize.width())
                .arg(ASize.height()));
    return image;
}

QSize scaledBy(QSize ASize, const tjscalingfactor& AFactor) {
    return {TJSCALED(ASize.width(), AFactor), TJSCALED(ASize.height(), AFactor)};
}

// The decoder also offers sizes such as 3/8 and 5/8, but only halving steps have its fast
// reduced transforms, and those are the ones worth taking.
bool isHalvingStep(const tjscalingfactor& AFactor) {
    return AFactor.num == 1 &&
           (AFactor.denom == 1 || AFactor.denom == 2 || AFactor.denom == 4 || AFactor.denom == 8);
}

} // namespace

QSize jpegDecodeSize(QSize AImageSize, QSize ADisplaySize) {
    if (AImageSize.isEmpty() || ADisplaySize.isEmpty())
        return AImageSize;
    const QSize shown = AImageSize.scaled(ADisplaySize, Qt::KeepAspectRatio);
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    QSize best = AImageSize;
    for (int i = 0; factors && i < count; ++i) {
        const QSize candidate = scaledBy(AImageSize, factors[i]);
        const bool covers =
            candidate.width() >= shown.width() && candidate.height() >= shown.height();
        if (isHalvingStep(factors[i]) && covers && candidate.width() < best.width())
            best = candidate;
    }
    return best;
}

QSize jpegImageSize(const QByteArray& AContent) {
    const Decompressor decompressor = openDecompressor();
    return readHeader(decompressor.get(), AContent).size;
}

QImage decodeJpeg(const QByteArray& AContent, QSize ADisplaySize) {
    const Decompressor decompressor = openDecompressor();
    tjhandle handle = decompressor.get();
    const JpegHeader header = readHeader(handle, AContent);
    checkBufferSize(AContent, header.size);
    const OutputFormat format = outputFormatFor(header.colorspace);
    QImage picture = allocatePicture(jpegDecodeSize(header.size, ADisplaySize), format.imageFormat);
    const int result =
        tjDecompress2(handle, reinterpret_cast<const unsigned char*>(AContent.constData()),
                      static_cast<unsigned long>(AContent.size()), picture.bits(), picture.width(),
                      static_cast<int>(picture.bytesPerLine()), picture.height(),
                      format.pixelFormat, DecodeFlags);
    checkDecoderResult(handle, result);
    if (format.pixelFormat == TJPF_CMYK)
        convertCmykToRgb32(picture);
    return picture;
}
