/*
 * Draws small synthetic pictures into a Raster and encodes them as JPEG through TurboJPEG or as
 * 24-bit BMP. A Raster keeps Width * Height pixels as packed R, G, B bytes, row after row. set
 * drops out-of-range points, so fillRect and fillEllipse accept shapes that cross the edges. Each
 * draw function paints back to front with the caller's DemoRandom, so the same generator state
 * gives the same picture. The encoders read Pixels as they stand: encodeJpeg hands them to
 * tjCompress2 as TJPF_RGB, and encodeBmp writes them bottom-up.
 */
#include "ImageMaker.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace demo {

namespace {

constexpr Rgb SkinTones[] = {{241, 204, 178}, {224, 179, 146}, {198, 145, 110},
                             {160, 110, 80},  {233, 190, 160}, {120, 82, 60}};
constexpr Rgb HairColours[] = {{40, 30, 25},    {85, 60, 40},    {140, 100, 60},
                               {200, 170, 110}, {170, 170, 170}, {25, 25, 25}};
constexpr Rgb ShirtColours[] = {{40, 70, 140}, {150, 40, 40},   {60, 120, 70},
                                {90, 90, 90},  {200, 200, 210}, {120, 60, 130}};

std::uint8_t mix(std::uint8_t AFrom, std::uint8_t ATo, int AStep, int ASteps) {
    // Blends linearly at step AStep of ASteps, truncating toward zero; ASteps is kept at least 1.
    // Example: 248 to 236 over 1000 rows gives 242 at row 500.
    return static_cast<std::uint8_t>(AFrom + (ATo - AFrom) * AStep / std::max(ASteps, 1));
}

Rgb grey(int ALevel) {
    const auto level = static_cast<std::uint8_t>(std::clamp(ALevel, 0, 255));
    return {level, level, level};
}

void paintBackground(Raster& AImage, Rgb ATop, Rgb ABottom) {
    for (int y = 0; y < AImage.Height; ++y) {
        const Rgb colour{mix(ATop.R, ABottom.R, y, AImage.Height),
                         mix(ATop.G, ABottom.G, y, AImage.Height),
                         mix(ATop.B, ABottom.B, y, AImage.Height)};
        AImage.fillRect(0, y, AImage.Width, 1, colour);
    }
}

// A line of "words": dark blocks of random widths with gaps, as a scanned text line looks
// from a distance.
void paintTextLine(Raster& AImage, DemoRandom& ARandom, int AX, int AY, int AWidth, int AInk) {
    // Each word takes three draws: width 18 to 90, ink within 15 either way, and a gap of 7 to 12.
    // The number of draws therefore depends on the widths, and the last word is cut at AX +
    // AWidth.
    int x = AX;
    while (x < AX + AWidth) {
        const int word = ARandom.between(18, 90);
        AImage.fillRect(x, AY, std::min(word, AX + AWidth - x), 9,
                        grey(AInk + ARandom.between(-15, 15)));
        x += word + ARandom.between(7, 12);
    }
}

struct JpegCompressor {
    // The handle is created with the object and destroyed with it. A null handle means the encoder
    // could not start, which encodeJpeg checks.
    tjhandle Handle = tjInitCompress();
    ~JpegCompressor() {
        if (Handle)
            tjDestroy(Handle);
    }
};

void appendLittleEndian(std::string& AOut, std::uint32_t AValue, int ABytes) {
    for (int i = 0; i < ABytes; ++i)
        AOut += static_cast<char>((AValue >> (8 * i)) & 0xFF);
}

} // namespace

Raster::Raster(int AWidth, int AHeight, Rgb AFill)
    : Width(AWidth), Height(AHeight), Pixels(std::size_t(AWidth) * AHeight * 3) {
    fillRect(0, 0, AWidth, AHeight, AFill);
}

void Raster::set(int AX, int AY, Rgb AColour) {
    // Out-of-range points are ignored, which lets shapes run off any edge; fillEllipse relies on
    // this.
    if (AX < 0 || AY < 0 || AX >= Width || AY >= Height)
        return;
    std::uint8_t* pixel = &Pixels[(std::size_t(AY) * Width + AX) * 3];
    pixel[0] = AColour.R;
    pixel[1] = AColour.G;
    pixel[2] = AColour.B;
}

Rgb Raster::at(int AX, int AY) const {
    const std::uint8_t* pixel = &Pixels[(std::size_t(AY) * Width + AX) * 3];
    return {pixel[0], pixel[1], pixel[2]};
}

void Raster::fillRect(int AX, int AY, int AWidth, int AHeight, Rgb AColour) {
    for (int y = std::max(AY, 0); y < std::min(AY + AHeight, Height); ++y)
        for (int x = std::max(AX, 0); x < std::min(AX + AWidth, Width); ++x)
            set(x, y, AColour);
}

void Raster::fillEllipse(int ACenterX, int ACenterY, int ARadiusX, int ARadiusY, Rgb AColour) {
    // The point test is x*x*ry2 + y*y*rx2 <= rx2*ry2 in 64 bits, because the product outgrows 32
    // bits. With rx 330 and ry 420 it is 108900 * 176400, about 1.9e10.
    const std::int64_t rx2 = std::int64_t(ARadiusX) * ARadiusX;
    const std::int64_t ry2 = std::int64_t(ARadiusY) * ARadiusY;
    for (int y = -ARadiusY; y <= ARadiusY; ++y)
        for (int x = -ARadiusX; x <= ARadiusX; ++x)
            if (std::int64_t(x) * x * ry2 + std::int64_t(y) * y * rx2 <= rx2 * ry2)
                set(ACenterX + x, ACenterY + y, AColour);
}

Raster drawPortrait(DemoRandom& ARandom, bool AFemale) {
    Raster image(110, 128, Rgb{});
    // A tone of 150 to 230 keeps tone + 20 at most 250 and tone - 60 at least 90, so the uint8_t
    // casts never wrap.
    const int tone = ARandom.between(150, 230);
    paintBackground(image, Rgb{std::uint8_t(tone), std::uint8_t(tone), std::uint8_t(tone + 20)},
                    Rgb{std::uint8_t(tone - 60), std::uint8_t(tone - 50), std::uint8_t(tone - 30)});
    const Rgb skin = ARandom.pick<Rgb>(SkinTones);
    const Rgb hair = ARandom.pick<Rgb>(HairColours);
    // Later fills cover earlier ones: shirt, neck, long hair for women, hair, face, then eyes and
    // mouth. The shirt ellipse runs below the 128-pixel image and is clipped.
    image.fillEllipse(55, 132, 50, 30, ARandom.pick<Rgb>(ShirtColours));
    image.fillRect(47, 86, 16, 20, skin);
    if (AFemale)
        image.fillEllipse(55, 62, 32, 44, hair);
    image.fillEllipse(55, 50, 27, 22, hair);
    image.fillEllipse(55, 60, 23, 29, skin);
    image.fillEllipse(45, 56, 3, 2, Rgb{40, 40, 50});
    image.fillEllipse(65, 56, 3, 2, Rgb{40, 40, 50});
    image.fillRect(47, 75, 16, 2, Rgb{150, 80, 80});
    return image;
}

Raster drawTextPage(DemoRandom& ARandom) {
    Raster image(800, 1000, grey(246));
    paintBackground(image, grey(248), grey(236));
    image.fillRect(60, 60, 220, 40, grey(70)); // letterhead
    paintTextLine(image, ARandom, 480, 70, 260, 90);
    int y = 160;
    // Lines go down the page until y reaches 900. 15% are indented to 100, with widths from 380 to
    // 580, and 12% are followed by a double gap of 44.
    while (y < 900) {
        const int margin = ARandom.percent(15) ? 100 : 60;
        paintTextLine(image, ARandom, margin, y, ARandom.between(380, 680 - margin), 60);
        y += ARandom.percent(12) ? 44 : 22;
    }
    paintTextLine(image, ARandom, 480, 930, 200, 40); // signature
    return image;
}

Raster drawEcgStrip(DemoRandom& ARandom) {
    Raster image(1000, 400, Rgb{255, 240, 240});
    for (int x = 0; x < image.Width; x += 10)
        image.fillRect(x, 0, 1, image.Height,
                       x % 50 == 0 ? Rgb{240, 160, 160} : Rgb{250, 210, 210});
    for (int y = 0; y < image.Height; y += 10)
        image.fillRect(0, y, image.Width, 1, y % 50 == 0 ? Rgb{240, 160, 160} : Rgb{250, 210, 210});
    // A beat lasts 140 to 200 pixels. Within each beat the phase picks a trace height, and a
    // smaller y is higher on the image.
    const int beat = ARandom.between(140, 200);
    int previous = 200;
    for (int x = 0; x < image.Width; ++x) {
        const int phase = x % beat;
        // The baseline is 200. The R spike is 110 + |phase - 54| * 22, which is 198 at phase 50
        // and peaks at 110 at phase 54.
        int level = 200;
        if (phase > 20 && phase < 35)
            level = 190; // P wave
        else if (phase >= 45 && phase < 50)
            level = 200 + (phase - 45) * 4; // Q
        else if (phase >= 50 && phase < 58)
            level = 110 + std::abs(phase - 54) * 22; // R
        else if (phase >= 58 && phase < 64)
            level = 215; // S
        else if (phase > 90 && phase < 120)
            level = 185; // T wave
        // A vertical run of 2 by 2 blocks from the previous height to this one joins the trace, so
        // the steep R edges stay connected.
        for (int y = std::min(previous, level); y <= std::max(previous, level); ++y)
            image.fillRect(x, y, 2, 2, Rgb{20, 20, 40});
        previous = level;
    }
    return image;
}

Raster drawRadiograph(DemoRandom& ARandom) {
    Raster image(800, 1000, grey(12));
    image.fillEllipse(400, 520, 330, 420, grey(45));
    image.fillEllipse(260, 470, 120, 260, grey(25 + ARandom.between(0, 15)));
    image.fillEllipse(540, 470, 120, 260, grey(25 + ARandom.between(0, 15)));
    for (int rib = 0; rib < 9; ++rib) {
        const int y = 260 + rib * 45;
        image.fillEllipse(270, y, 140, 9, grey(120));
        image.fillEllipse(530, y, 140, 9, grey(120));
    }
    image.fillRect(385, 180, 30, 640, grey(170));  // spine
    image.fillEllipse(450, 640, 90, 70, grey(95)); // heart
    image.fillRect(40, 40, 60, 30, grey(230));     // side marker
    return image;
}

Raster drawDermatoscopy(DemoRandom& ARandom) {
    Raster image(320, 240, Rgb{12, 12, 12});
    image.fillEllipse(160, 120, 150, 115, Rgb{226, 178, 150});
    const int rx = ARandom.between(40, 70);
    const int ry = ARandom.between(30, 55);
    image.fillEllipse(160, 120, rx + 8, ry + 6, Rgb{170, 110, 80});
    image.fillEllipse(158, 118, rx, ry, Rgb{110, 65, 40});
    image.fillEllipse(150, 112, rx / 2, ry / 2, Rgb{70, 40, 30});
    return image;
}

std::string encodeJpeg(const Raster& AImage, int AQuality, bool AGrey) {
    JpegCompressor compressor;
    if (!compressor.Handle)
        throw std::runtime_error("cannot start the JPEG encoder");
    unsigned char* output = nullptr;
    unsigned long size = 0;
    const int subsampling = AGrey ? TJSAMP_GRAY : TJSAMP_420;
    // Pitch 0 tells TurboJPEG the rows are tightly packed at Width * 3 bytes. TJSAMP_GRAY makes a
    // one-component JPEG from the RGB input.
    const int status =
        tjCompress2(compressor.Handle, AImage.Pixels.data(), AImage.Width, 0, AImage.Height,
                    TJPF_RGB, &output, &size, subsampling, AQuality, TJFLAG_ACCURATEDCT);
    // The output buffer is owned before the status is checked, so tjFree runs on both the error
    // path and the normal path.
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(output, tjFree);
    if (status != 0)
        throw std::runtime_error(std::string("JPEG encoding failed: ") +
                                 tjGetErrorStr2(compressor.Handle));
    return std::string(reinterpret_cast<const char*>(output), size);
}

std::string encodeBmp(const Raster& AImage) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 110 gives 330 bytes, or 332 with
    // padding.
    const int rowBytes = (AImage.Width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = std::uint32_t(rowBytes) * AImage.Height;
    std::string bmp = "BM";
    // The file size is the 14-byte file header plus the 40-byte info header plus the pixels. A 320
    // by 240 image gives 230400 + 54 = 230454.
    appendLittleEndian(bmp, 14 + 40 + pixelBytes, 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, 14 + 40, 4);
    appendLittleEndian(bmp, 40, 4);
    appendLittleEndian(bmp, std::uint32_t(AImage.Width), 4);
    appendLittleEndian(bmp, std::uint32_t(AImage.Height), 4);
    appendLittleEndian(bmp, 1, 2);
    appendLittleEndian(bmp, 24, 2);
    appendLittleEndian(bmp, 0, 4); // no compression
    appendLittleEndian(bmp, pixelBytes, 4);
    appendLittleEndian(bmp, 2835, 4); // 72 dots per inch
    appendLittleEndian(bmp, 2835, 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, 0, 4);
    // A positive height in the header means rows are stored bottom-up, hence the loop starts at
    // the last row.
    for (int y = AImage.Height - 1; y >= 0; --y) {
        for (int x = 0; x < AImage.Width; ++x) {
            const Rgb pixel = AImage.at(x, y);
            bmp += static_cast<char>(pixel.B);
            bmp += static_cast<char>(pixel.G);
            bmp += static_cast<char>(pixel.R);
        }
        bmp.append(std::size_t(rowBytes - AImage.Width * 3), '\0');
    }
    return bmp;
}

} // namespace demo
