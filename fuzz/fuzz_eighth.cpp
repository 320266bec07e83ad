// The eighth-size reading of JPEGs against the general decoder, on any bytes. Wherever the
// fast reading gives a picture, the general decoder must read the same bytes without an error
// or a warning, to a picture of the same size, and grey pictures (where both work out pixels
// the same way) to the very same pixels. Anything else means the fast reading accepted data
// it should have left to the general decoder, or read it differently.

#include "FuzzInput.h"
#include "JpegDecoder.h"
#include "JpegEighthDecoder.h"

#include <turbojpeg.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    const QByteArray jpeg = clinic::fuzz::Bytes(AData, ASize);
    const auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const auto size = static_cast<unsigned long>(jpeg.size());
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    // The preview reads the header first and refuses absurd sizes before decoding.
    if (tjDecompressHeader3(handle, data, size, &width, &height, &subsampling, &colourSpace) != 0 ||
        qint64(width) * height > MaxJpegPixels || width <= 0 || height <= 0) {
        tjDestroy(handle);
        return 0;
    }
    const std::optional<QImage> picture = decodeJpegAtEighth(jpeg, colourSpace == TJCS_YCbCr);
    if (picture) {
        const bool grey = colourSpace == TJCS_GRAY;
        QImage general(QSize((width + 7) / 8, (height + 7) / 8),
                       grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
        const int result = tjDecompress2(handle, data, size, general.bits(), general.width(),
                                         int(general.bytesPerLine()), general.height(),
                                         grey ? TJPF_GRAY : TJPF_BGRX, TJFLAG_LIMITSCANS);
        if (result != 0 || general.size() != picture->size() || (grey && general != *picture))
            std::abort();
    }
    tjDestroy(handle);
    return 0;
}
