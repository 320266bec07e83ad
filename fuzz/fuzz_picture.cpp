// The preview unit's picture decoding on any bytes. The first byte chooses the path: even,
// the JPEG decoder on the bytes after the next two; odd, the preview itself on the rest, which
// picks JPEG, bitmap or nothing by its first bytes. Either way the display size comes from
// the second and third bytes. A picture that cannot be read must raise PictureDecodeError, and
// a JPEG or bitmap that can must give a picture; anything else is a fault.

#include "ContentPreview.h"
#include "FuzzInput.h"
#include "JpegDecoder.h"
#include "PictureDecodeError.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    if (ASize < 3)
        return 0;
    const QSize display(1 + AData[1], 1 + AData[2]);
    const bool wholePreview = AData[0] % 2 == 1;
    const size_t skipped = wholePreview ? 1 : 3;
    const QByteArray content = clinic::fuzz::Bytes(AData + skipped, ASize - skipped);
    try {
        if (!wholePreview) {
            if (decodeJpeg(content, display).isNull())
                std::abort();
        } else {
            const ContentPreview preview = previewContent(content, display);
            const bool isPicture =
                preview.kind == PreviewKind::Jpeg || preview.kind == PreviewKind::Bmp;
            if (isPicture == preview.picture.isNull())
                std::abort();
        }
    } catch (const PictureDecodeError&) {
    }
    return 0;
}
