/*
 * Encodes a QImage into an in-memory JPEG through libjpeg's compressor with the caller's Options,
 * and paints a test picture of random-coloured squares. write converts the pixels so that each
 * scan line holds exactly input_components bytes per pixel. It sets the library defaults, then
 * overrides colour space, quality, sampling, restart spacing and coding, and feeds the rows one by
 * one. Any library error becomes an exception through raise; write catches it to destroy the
 * compressor and free the output before rethrowing.
 */
#include "JpegWriter.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <stdexcept>
#include <vector>

namespace JpegWriter {

namespace {

// Installed as error_exit in place of the library's default, which ends the process: it formats
// the pending message and throws it, so the failure unwinds into write's catch block.
[[noreturn]] void raise(j_common_ptr AInfo) {
    char message[JMSG_LENGTH_MAX];
    (*AInfo->err->format_message)(AInfo, message);
    throw std::runtime_error(std::string("sample JPEG could not be encoded: ") + message);
}

// Grey output has a single component, so comp_info[1] and [2] are never touched for it. For
// colour, luma 2 × 2 with chroma 1 × 1 gives 4:2:0 and a 16 × 16 pixel MCU.
void setSampling(jpeg_compress_struct& AInfo, const Options& AOptions) {
    if (AOptions.grey)
        return;
    AInfo.comp_info[0].h_samp_factor = AOptions.lumaHorizontal;
    AInfo.comp_info[0].v_samp_factor = AOptions.lumaVertical;
    for (int c = 1; c < 3; ++c) {
        AInfo.comp_info[c].h_samp_factor = 1;
        AInfo.comp_info[c].v_samp_factor = 1;
    }
}

} // namespace

QByteArray write(const QImage& AImage, const Options& AOptions) {
    const QImage pixels =
        AImage.convertToFormat(AOptions.grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = raise;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    jpeg_create_compress(&info);
    try {
        jpeg_mem_dest(&info, &output, &outputSize);
        info.image_width = JDIMENSION(pixels.width());
        info.image_height = JDIMENSION(pixels.height());
        info.input_components = AOptions.grey ? 1 : 3;
        info.in_color_space = AOptions.grey ? JCS_GRAYSCALE : JCS_RGB;
        // Must follow in_color_space, from which it derives the component list, and precede every
        // override below, which it would otherwise reset.
        jpeg_set_defaults(&info);
        if (AOptions.storedAsRgb)
            jpeg_set_colorspace(&info, JCS_RGB);
        jpeg_set_quality(&info, AOptions.quality, TRUE);
        setSampling(info, AOptions);
        // The interval counts MCUs; the library derives it from restart_in_rows instead when that
        // is nonzero.
        info.restart_interval = unsigned(AOptions.restartInterval);
        info.restart_in_rows = AOptions.restartRows;
        info.optimize_coding = AOptions.optimisedTables ? TRUE : FALSE;
        info.arith_code = AOptions.arithmetic ? TRUE : FALSE;
        if (AOptions.progressive)
            jpeg_simple_progression(&info);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // JSAMPROW is a non-const pointer type, hence the cast on the image's const row.
            JSAMPROW row = const_cast<JSAMPROW>(pixels.constScanLine(int(info.next_scanline)));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
    } catch (...) {
        jpeg_destroy_compress(&info);
        std::free(output);
        throw;
    }
    jpeg_destroy_compress(&info);
    // The bytes are copied into the QByteArray first, so the malloc'd buffer can be released next.
    const QByteArray jpeg(reinterpret_cast<const char*>(output), qsizetype(outputSize));
    std::free(output);
    return jpeg;
}

QImage squares(QSize ASize, int AGrain, int AEdge, quint32 ASeed) {
    QImage image(ASize, QImage::Format_RGB32);
    QRandomGenerator random(ASeed);
    // Rounded up, so a partial square covers the right and bottom edges: width 100 with edge 16
    // gives 7 columns, the last 4 pixels wide.
    const int across = (ASize.width() + AEdge - 1) / AEdge;
    const int down = (ASize.height() + AEdge - 1) / AEdge;
    std::vector<QRgb> colours(std::size_t(across) * std::size_t(down));
    // Every square colour is drawn before any grain, so for a given seed the square colours stay
    // the same whatever AGrain is.
    for (QRgb& colour : colours)
        colour = qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
    for (int y = 0; y < ASize.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < ASize.width(); ++x) {
            const QRgb colour =
                colours[std::size_t(y / AEdge) * std::size_t(across) + std::size_t(x / AEdge)];
            // The upper bound is exclusive, so grain 3 draws from −3 to 3. The same offset goes to
            // all three channels, and a channel of 254 plus 3 clamps to 255.
            const int grain = AGrain > 0 ? random.bounded(-AGrain, AGrain + 1) : 0;
            const auto level = [grain](int AValue) { return std::clamp(AValue + grain, 0, 255); };
            line[x] = qRgb(level(qRed(colour)), level(qGreen(colour)), level(qBlue(colour)));
        }
    }
    return image;
}

} // namespace JpegWriter
