// The preview's picture decoding on any bytes. The first byte chooses the path: even, the
// JPEG decoder for a display size taken from the next two bytes; odd, the preview itself on
// the rest, which picks JPEG, bitmap or nothing by the first bytes. A picture that cannot be
// read must raise PictureDecodeError; anything else is a fault.

#include "DocumentPreview.h"
#include "FuzzInput.h"
#include "JpegDecoder.h"
#include "PictureDecodeError.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    if (ASize < 3)
        return 0;
    try {
        if (AData[0] % 2 == 0) {
            const QSize display(1 + AData[1], 1 + AData[2]);
            const QImage picture = decodeJpeg(clinic::fuzz::Bytes(AData + 3, ASize - 3), display);
            if (picture.isNull())
                std::abort();
        } else {
            ShowDocumentoPreview(clinic::fuzz::Bytes(AData + 1, ASize - 1), nullptr);
        }
    } catch (const PictureDecodeError&) {
    }
    return 0;
}
