#include "JpegPictureWriter.h"

#include <algorithm>

namespace {

// A block's pixel value from its DC coefficient, worked out as the general decoder's 1 × 1
// inverse transform does, so that both decoders give the same grey levels: coefficient and
// quantiser are 16-bit there, the product is divided by 8 with rounding and centred on 128,
// and out-of-range results are limited through a table read modulo 1024 (a table, rather
// than comparisons, also because bright and dark blocks alternate unforeseeably).
constexpr std::array<std::uint8_t, 1024> SampleLimits = [] {
    std::array<std::uint8_t, 1024> values{};
    for (int index = 0; index < 1024; ++index)
        values[index] = index < 128   ? std::uint8_t(index + 128)
                        : index < 512 ? 255
                        : index < 896 ? 0
                                      : std::uint8_t(index - 896);
    return values;
}();

// The general decoder's YCbCr to RGB conversion (16-bit fixed point, rounded).
struct ColourTables {
    std::array<int, 256> crToRed{}, cbToBlue{}, crToGreen{}, cbToGreen{};
    ColourTables() {
        constexpr int Bits = 16;
        constexpr std::int64_t Half = std::int64_t(1) << (Bits - 1);
        const auto fixed = [](double AValue) {
            return std::int64_t(AValue * (std::int64_t(1) << Bits) + 0.5);
        };
        for (int i = 0; i < 256; ++i) {
            const std::int64_t x = i - 128;
            crToRed[i] = int((fixed(1.40200) * x + Half) >> Bits);
            cbToBlue[i] = int((fixed(1.77200) * x + Half) >> Bits);
            crToGreen[i] = int(-fixed(0.71414) * x);
            cbToGreen[i] = int(-fixed(0.34414) * x + Half);
        }
    }
};

} // namespace

std::uint8_t jpegBlockSample(int ACoefficient, int AQuantiser) {
    const int product = int(std::int16_t(ACoefficient)) * int(std::int16_t(AQuantiser));
    return SampleLimits[((product + 4) >> 3) & 1023];
}

void convertJpegYCbCrToRgb32(QImage& APicture) {
    static const ColourTables tables;
    const auto limit = [](int AValue) { return std::clamp(AValue, 0, 255); };
    for (int y = 0; y < APicture.height(); ++y) {
        std::uint8_t* pixel = APicture.scanLine(y);
        for (int x = 0; x < APicture.width(); ++x, pixel += 4) {
            const int luma = pixel[0], cb = pixel[1], cr = pixel[2];
            const QRgb rgb =
                qRgb(limit(luma + tables.crToRed[cr]),
                     limit(luma + ((tables.cbToGreen[cb] + tables.crToGreen[cr]) >> 16)),
                     limit(luma + tables.cbToBlue[cb]));
            *reinterpret_cast<QRgb*>(pixel) = rgb;
        }
    }
}
