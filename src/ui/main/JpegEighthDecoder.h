#pragma once

// A JPEG picture at an eighth of its size is, pixel for pixel, the average of each 8 × 8 block:
// the block's first (DC) coefficient. Decoding only that coefficient and passing over the
// other 63 without working them out is several times faster than the general decoder's
// reduced decode, which still reconstructs part of every block; it is how a camera
// photograph is previewed in a small frame. A large scan is read on two threads, the second
// one joined before the call returns.
//
// Only plain pictures are decoded this way (see JpegBaselineStream) and only when their
// compressed data is whole: every code valid, every restart marker in its place, nothing
// between the last block and the end-of-image marker. For anything else the result is empty
// and the general decoder, which decides how damaged data is handled, decodes the picture.

#include <QByteArray>
#include <QImage>

#include <optional>

// Grey pictures come back as Grayscale8, YCbCr ones as RGB32, ceil(width / 8) × ceil(height / 8)
// pixels. AIsYCbCr says how the header's colour space was read: three components that are
// not YCbCr (RGB, for instance) are left to the general decoder.
std::optional<QImage> decodeJpegAtEighth(const QByteArray& AContent, bool AIsYCbCr);
