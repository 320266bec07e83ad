#pragma once

// The markers of a plain JPEG picture read up to its compressed data: one baseline scan that
// holds every component, 8-bit samples, Huffman coding. Pictures of any other kind are not
// described here; the general decoder takes them.

#include "JpegHuffmanTable.h"

#include <QByteArray>

#include <array>
#include <optional>

struct JpegComponent {
    int id = 0;
    int horizontalSampling = 1;
    int verticalSampling = 1;
    int quantTable = 0;
    int dcTable = 0;
    int acTable = 0;
};

struct JpegBaselineStream {
    int width = 0;
    int height = 0;
    int componentCount = 0;
    std::array<JpegComponent, 3> components{};
    int maxHorizontalSampling = 1;
    int maxVerticalSampling = 1;
    // Only the first value of each quantisation table: the one that scales a block's average.
    std::array<int, 4> dcQuantisers{};
    std::array<JpegHuffmanTable, 4> dcTables;
    std::array<JpegHuffmanTable, 4> acTables;
    int restartInterval = 0;
    // Offset of the first byte of compressed data, just after the scan header.
    qsizetype scanDataStart = 0;
};

// Reads the markers of AContent up to its first scan. Returns nothing for pictures that are not
// of the plain kind above, or whose markers are malformed, missing or contradictory: colour
// pictures of one scan per component, progressive, arithmetic-coded, 12-bit, four-component
// (CMYK) pictures and sampling factors that do not divide the largest one.
std::optional<JpegBaselineStream> readJpegBaselineStream(const QByteArray& AContent);
