#include "JpegEighthDecoder.h"

#include "JpegBaselineStream.h"
#include "JpegMcuDecoder.h"
#include "JpegSpeculativeHalf.h"

#include <QThread>

#include <algorithm>
#include <array>
#include <cstdint>
#include <system_error>
#include <thread>

namespace {

constexpr int EndOfImage = 0xD9;
constexpr int FirstRestart = 0xD0;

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

std::uint8_t blockSample(int ACoefficient, int AQuantiser) {
    const int product = int(std::int16_t(ACoefficient)) * int(std::int16_t(AQuantiser));
    return SampleLimits[((product + 4) >> 3) & 1023];
}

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

void convertYCbCrToRgb32(QImage& APicture) {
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

// Turns the DC differences of the MCUs into the picture's pixels.
class PictureWriter {
public:
    PictureWriter(const JpegMcuDecoder& AMcus, QImage& APicture)
        : FMcus(AMcus), FPixels(APicture.bits()), FStride(APicture.bytesPerLine()),
          FWidth(APicture.width()), FHeight(APicture.height()),
          FBytesPerPixel(APicture.format() == QImage::Format_Grayscale8 ? 1 : 4) {}

    // MCUs are nearly always written one after the other, where the next corner is found
    // without a division.
    void startMcu(std::int64_t AMcu) {
        if (AMcu == FNextMcu && FColumn + 1 < FMcus.mcusAcross()) {
            ++FColumn;
            FLeft += FMcus.mcuWidth();
        } else if (AMcu == FNextMcu) {
            FColumn = 0;
            FLeft = 0;
            FTop += FMcus.mcuHeight();
        } else {
            FColumn = int(AMcu % FMcus.mcusAcross());
            FLeft = FColumn * FMcus.mcuWidth();
            FTop = int(AMcu / FMcus.mcusAcross()) * FMcus.mcuHeight();
        }
        FNextMcu = AMcu + 1;
        FInside = FLeft + FMcus.mcuWidth() <= FWidth && FTop + FMcus.mcuHeight() <= FHeight;
    }

    bool addBlock(int ABlock, int ADifference) {
        const JpegBlockPlan& block = FMcus.block(ABlock);
        int& predictor = FPredictors[block.component];
        // The general decoder stops with an error where its predictor would overflow.
        if (__builtin_add_overflow(predictor, ADifference, &predictor))
            return false;
        put(block, blockSample(predictor, block.quantiser));
        return true;
    }

    void restart() { FPredictors.fill(0); }

private:
    // Writes the block's value into every pixel it covers: one pixel for a full-resolution
    // component, 2 × 2 for a chroma component sampled at half resolution both ways. Colour
    // pictures keep Y, Cb and Cr in the first three bytes of each pixel until converted.
    void put(const JpegBlockPlan& ABlock, std::uint8_t ASample) {
        const int left = FLeft + ABlock.left, top = FTop + ABlock.top;
        if (FInside && ABlock.spanX == 1 && ABlock.spanY == 1) {
            FPixels[top * FStride + left * FBytesPerPixel + ABlock.component] = ASample;
            return;
        }
        const int right = std::min(left + ABlock.spanX, FWidth);
        const int bottom = std::min(top + ABlock.spanY, FHeight);
        for (int y = top; y < bottom; ++y) {
            std::uint8_t* line = FPixels + y * FStride + ABlock.component;
            for (int x = left; x < right; ++x)
                line[x * FBytesPerPixel] = ASample;
        }
    }

    const JpegMcuDecoder& FMcus;
    std::uint8_t* const FPixels;
    const qsizetype FStride;
    const int FWidth, FHeight, FBytesPerPixel;
    std::int64_t FNextMcu = -1;
    int FColumn = 0;
    int FLeft = 0, FTop = 0;
    // Whether the whole MCU lies inside the picture (only those of the right and bottom
    // edges may not).
    bool FInside = false;
    std::array<int, 3> FPredictors{};
};

struct ScanData {
    const std::uint8_t* begin;
    const std::uint8_t* end;
};

ScanData scanDataOf(const QByteArray& AContent, const JpegBaselineStream& AStream) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(AContent.constData());
    return {data + AStream.scanDataStart, data + AContent.size()};
}

// Reads every MCU in order, restart markers included.
bool decodeInOrder(const JpegBaselineStream& AStream, const JpegMcuDecoder& AMcus, ScanData AScan,
                   PictureWriter& AWriter) {
    JpegEntropyReader reader(AScan.begin, AScan.end);
    JpegEntropyReader::Bits bits;
    const auto writeBlock = [&AWriter](int ABlock, int ADifference) {
        return AWriter.addBlock(ABlock, ADifference);
    };
    int untilRestart = AStream.restartInterval;
    int restartNumber = 0;
    for (std::int64_t mcu = 0; mcu < AMcus.mcuCount(); ++mcu) {
        if (AStream.restartInterval > 0) {
            if (untilRestart == 0) {
                if (reader.takeMarker(bits) != FirstRestart + (restartNumber++ & 7))
                    return false;
                AWriter.restart();
                untilRestart = AStream.restartInterval;
            }
            --untilRestart;
        }
        AWriter.startMcu(mcu);
        if (!AMcus.decode(reader, bits, writeBlock) || reader.overran(bits))
            return false;
    }
    return reader.takeMarker(bits) == EndOfImage;
}

// Takes the MCUs from AFirst on from the half read ahead, as MCUs AMcu onwards.
bool takeFromHalf(const JpegMcuDecoder& AMcus, const JpegSpeculativeHalf& AHalf, std::size_t AFirst,
                  std::int64_t AMcu, PictureWriter& AWriter) {
    const auto remaining = std::size_t(AMcus.mcuCount() - AMcu);
    if (!AHalf.endsAfter(AFirst, remaining))
        return false;
    for (std::size_t i = 0; i < remaining; ++i) {
        AWriter.startMcu(AMcu + std::int64_t(i));
        for (int b = 0; b < AMcus.blockCount(); ++b)
            if (!AWriter.addBlock(b, AHalf.difference(AFirst + i, b)))
                return false;
    }
    return true;
}

// Reads the first half in order while another thread reads the second half ahead; then reads
// on until the in-order position falls on an MCU start of the half read ahead, and takes the
// rest from there. Should the two never fall into step, the in-order reading goes on to the
// end by itself.
bool decodeInTwoHalves(const JpegMcuDecoder& AMcus, ScanData AScan, PictureWriter& AWriter) {
    const std::uint8_t* split = JpegSpeculativeHalf::splitPoint(AScan.begin, AScan.end);
    JpegSpeculativeHalf half(AMcus, AScan.begin, split, AScan.end);
    std::jthread worker;
    try {
        worker = std::jthread([&half] { half.read(); });
    } catch (const std::system_error&) {
        // No thread to be had: the in-order reading goes on by itself.
    }
    JpegEntropyReader reader(AScan.begin, AScan.end);
    JpegEntropyReader::Bits bits;
    const auto writeBlock = [&AWriter](int ABlock, int ADifference) {
        return AWriter.addBlock(ABlock, ADifference);
    };
    bool joined = false;
    for (std::int64_t mcu = 0; mcu < AMcus.mcuCount(); ++mcu) {
        if (!joined && reader.next() >= split) {
            if (worker.joinable())
                worker.join();
            joined = true;
        }
        if (joined)
            if (const std::optional<std::size_t> first = half.mcuStartingAt(reader.position(bits)))
                return takeFromHalf(AMcus, half, *first, mcu, AWriter);
        AWriter.startMcu(mcu);
        if (!AMcus.decode(reader, bits, writeBlock) || reader.overran(bits))
            return false;
    }
    return reader.takeMarker(bits) == EndOfImage;
}

// Reading ahead on a second thread pays for itself only on a large scan, and only where
// restart markers do not cut the data (they reset what the halves must agree on).
bool worthTwoHalves(const JpegBaselineStream& AStream, ScanData AScan) {
    constexpr std::ptrdiff_t SmallestSplitScan = 256 * 1024;
    return AStream.restartInterval == 0 && AScan.end - AScan.begin >= SmallestSplitScan &&
           QThread::idealThreadCount() > 1;
}

} // namespace

std::optional<QImage> decodeJpegAtEighth(const QByteArray& AContent, bool AIsYCbCr) {
    const std::optional<JpegBaselineStream> stream = readJpegBaselineStream(AContent);
    if (!stream || (stream->componentCount == 3 && !AIsYCbCr))
        return std::nullopt;
    const QSize size((stream->width + 7) / 8, (stream->height + 7) / 8);
    QImage picture(size,
                   stream->componentCount == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (picture.isNull())
        return std::nullopt;
    const JpegMcuDecoder mcus(*stream);
    PictureWriter writer(mcus, picture);
    const ScanData scan = scanDataOf(AContent, *stream);
    const bool decoded = worthTwoHalves(*stream, scan) ? decodeInTwoHalves(mcus, scan, writer)
                                                       : decodeInOrder(*stream, mcus, scan, writer);
    if (!decoded)
        return std::nullopt;
    if (stream->componentCount == 3)
        convertYCbCrToRgb32(picture);
    return picture;
}
