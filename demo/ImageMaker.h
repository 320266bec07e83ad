#pragma once

// Small synthetic pictures for the demo: passport-style portraits for patient records and
// page scans, ECG strips and radiographs for the documents, encoded as JPEG (through
// libturbojpeg) or as an uncompressed Windows bitmap.

#include "DemoRandom.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Rgb {
    std::uint8_t R = 0, G = 0, B = 0;
};

struct Raster {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels; // RGB, top row first

    Raster(int AWidth, int AHeight, Rgb AFill);
    void set(int AX, int AY, Rgb AColour);
    Rgb at(int AX, int AY) const;
    void fillRect(int AX, int AY, int AWidth, int AHeight, Rgb AColour);
    void fillEllipse(int ACenterX, int ACenterY, int ARadiusX, int ARadiusY, Rgb AColour);
};

// 110 x 128, the size of the photographs the old records kept.
Raster drawPortrait(DemoRandom& ARandom, bool AFemale);
// A scanned A4 page (800 x 1000), an ECG strip (1000 x 400) and a chest radiograph
// (800 x 1000); the random source varies their details.
Raster drawTextPage(DemoRandom& ARandom);
Raster drawEcgStrip(DemoRandom& ARandom);
Raster drawRadiograph(DemoRandom& ARandom);
// A dermatoscope's view of a pigmented lesion (320 x 240).
Raster drawDermatoscopy(DemoRandom& ARandom);

// Raises std::runtime_error when the JPEG library fails.
std::string encodeJpeg(const Raster& AImage, int AQuality, bool AGrey = false);
// 24-bit bottom-up bitmap with BITMAPINFOHEADER.
std::string encodeBmp(const Raster& AImage);

} // namespace demo
