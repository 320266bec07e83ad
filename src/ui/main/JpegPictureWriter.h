#pragma once

// Turns the DC differences of a picture's MCUs into the pixels of the picture decoded at an
// eighth of its size. Two writers may fill one picture from two threads, each with its own
// MCUs: every MCU covers pixels of its own.

#include "JpegMcuDecoder.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>

// A block's pixel value from its DC coefficient and its quantiser.
std::uint8_t jpegBlockSample(int ACoefficient, int AQuantiser);

// Colour pictures are written with Y, Cb and Cr in the first three bytes of each pixel; this
// turns them into RGB32 once every MCU is in.
void convertJpegYCbCrToRgb32(QImage& APicture);

// Each writer has cache lines of its own (alignas): two writers next to each other on the
// stack, written on every block by two threads, would otherwise slow each other down by half.
class alignas(128) JpegPictureWriter {
public:
    JpegPictureWriter(const JpegMcuDecoder& AMcus, QImage& APicture)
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
        put(block, jpegBlockSample(predictor, block.quantiser));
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
