#pragma once

// JPEG files of the kinds cameras and editors write, through the JPEG library's full encoder:
// chosen sampling factors, restart markers, optimised or arithmetic coding, colour stored as
// RGB. The decoder tests compare the preview's fast reading of such files with the general
// decoder's.

#include <QByteArray>
#include <QImage>

namespace JpegWriter {

struct Options {
    int quality = 90;
    bool grey = false;
    // Sampling factors of the luma component; the two chroma components take 1 × 1.
    int lumaHorizontal = 2;
    int lumaVertical = 2;
    // A restart marker every this many MCUs, or every this many MCU rows.
    int restartInterval = 0;
    int restartRows = 0;
    bool optimisedTables = false;
    bool arithmetic = false;
    bool progressive = false;
    // Colour stored as R, G, B components instead of YCbCr.
    bool storedAsRgb = false;
};

QByteArray write(const QImage& AImage, const Options& AOptions);

// A picture of AEdge × AEdge squares in random colours, with a grey grain of up to ±AGrain
// levels per pixel. The grain changes only the brightness, so after subsampling each square
// still has one colour, and decoders that rebuild colour differently agree on it.
QImage squares(QSize ASize, int AGrain = 0, int AEdge = 16, quint32 ASeed = 7);

} // namespace JpegWriter
