/*
 * Walks a JPEG's markers from the start-of-image marker to its first scan header, filling a
 * JpegBaselineStream from the frame, quantisation, Huffman and restart-interval segments and
 * passing over application and comment segments. Each segment's length comes from its big-endian
 * length field, and the helpers get only the bytes after that field. A helper that refuses its
 * segment makes the whole reading return nothing. The frame, the Huffman tables and the
 * quantisation tables a scan names must all come before that scan, because readScan checks against
 * them. Reading stops at the scan header, and scanDataStart then points just past it.
 */
#include "JpegBaselineStream.h"

#include <cstdint>
#include <span>

namespace {

using Bytes = std::span<const std::uint8_t>;

// High byte first; every caller has already checked that both bytes lie inside the span.
int bigEndian16(Bytes ABytes, std::size_t AIndex) {
    return ABytes[AIndex] << 8 | ABytes[AIndex + 1];
}

bool isSamplingFactor(int AFactor) {
    return AFactor >= 1 && AFactor <= 4;
}

bool readFrame(Bytes ASegment, JpegBaselineStream& AStream) {
    // Byte 0 is the sample precision, and only 8 bits is taken; then come the height at 1, the
    // width at 3, the component count at 5, and three bytes per component.
    if (ASegment.size() < 6 || ASegment[0] != 8)
        return false;
    AStream.height = bigEndian16(ASegment, 1);
    AStream.width = bigEndian16(ASegment, 3);
    AStream.componentCount = ASegment[5];
    // A height of 0 is announced later in the data (DNL), which only the general decoder reads.
    if (AStream.width == 0 || AStream.height == 0 ||
        (AStream.componentCount != 1 && AStream.componentCount != 3) ||
        ASegment.size() != 6 + 3 * std::size_t(AStream.componentCount))
        return false;
    for (int i = 0; i < AStream.componentCount; ++i) {
        JpegComponent& component = AStream.components[i];
        component.id = ASegment[6 + 3 * i];
        // The high nibble is the horizontal factor and the low nibble the vertical one; 0x21, for
        // example, gives 2 × 1.
        component.horizontalSampling = ASegment[7 + 3 * i] >> 4;
        component.verticalSampling = ASegment[7 + 3 * i] & 15;
        component.quantTable = ASegment[8 + 3 * i];
        if (!isSamplingFactor(component.horizontalSampling) ||
            !isSamplingFactor(component.verticalSampling) || component.quantTable > 3)
            return false;
        // Repeated ids are refused because readScan pairs scan components with frame components by
        // id.
        for (int j = 0; j < i; ++j)
            if (AStream.components[j].id == component.id)
                return false;
        AStream.maxHorizontalSampling =
            std::max(AStream.maxHorizontalSampling, component.horizontalSampling);
        AStream.maxVerticalSampling =
            std::max(AStream.maxVerticalSampling, component.verticalSampling);
    }
    // Every factor must divide the largest one; with a largest of 2 × 2, a 1 × 1 component passes
    // and a 3 would not. A colour MCU may hold at most 10 blocks, so 2 × 2 luma plus two 1 × 1
    // chroma (6 blocks) passes; grey pictures skip this limit.
    int blocksPerMcu = 0;
    for (int i = 0; i < AStream.componentCount; ++i) {
        const JpegComponent& component = AStream.components[i];
        if (AStream.maxHorizontalSampling % component.horizontalSampling != 0 ||
            AStream.maxVerticalSampling % component.verticalSampling != 0)
            return false;
        blocksPerMcu += component.horizontalSampling * component.verticalSampling;
    }
    return AStream.componentCount == 1 || blocksPerMcu <= 10;
}

bool readQuantisationTables(Bytes ASegment, JpegBaselineStream& AStream,
                            std::array<bool, 4>& ADefined) {
    while (!ASegment.empty()) {
        const int precision = ASegment[0] >> 4;
        const int table = ASegment[0] & 15;
        // Each table is one byte holding precision and id, then 64 values of one byte (precision
        // 0) or two (precision 1): 65 or 129 bytes. One segment may hold several tables.
        const std::size_t length = 1 + 64 * std::size_t(precision + 1);
        if (precision > 1 || table > 3 || ASegment.size() < length)
            return false;
        // ADefined records the table so that readScan can refuse a component whose table was never
        // given.
        AStream.dcQuantisers[table] = precision == 0 ? ASegment[1] : bigEndian16(ASegment, 1);
        ADefined[table] = true;
        ASegment = ASegment.subspan(length);
    }
    return true;
}

bool readHuffmanTables(Bytes ASegment, JpegBaselineStream& AStream) {
    while (!ASegment.empty()) {
        if (ASegment.size() < 17)
            return false;
        const int tableClass = ASegment[0] >> 4;
        const int table = ASegment[0] & 15;
        if (tableClass > 1 || table > 3)
            return false;
        // Bytes 1 to 16 count the codes of each length from 1 to 16, and that many code values
        // follow; counts summing to 12 make a 29-byte table.
        const auto counts = ASegment.subspan<1, 16>();
        std::size_t total = 0;
        for (const std::uint8_t count : counts)
            total += count;
        if (ASegment.size() < 17 + total)
            return false;
        JpegHuffmanTable& target =
            tableClass == 0 ? AStream.dcTables[table] : AStream.acTables[table];
        if (!target.build(counts, ASegment.subspan(17, total), tableClass == 0))
            return false;
        ASegment = ASegment.subspan(17 + total);
    }
    return true;
}

// The scan must hold every component of the frame, in the frame's order, with every
// coefficient at full precision: the baseline layout.
bool readScan(Bytes ASegment, JpegBaselineStream& AStream, const std::array<bool, 4>& AQuantised) {
    // The layout is the count, then an id and a table-selector byte per component, then three
    // bytes; three components therefore need 10 bytes.
    const int count = ASegment.empty() ? 0 : ASegment[0];
    if (count != AStream.componentCount || ASegment.size() != 4 + 2 * std::size_t(count))
        return false;
    for (int i = 0; i < count; ++i) {
        JpegComponent& component = AStream.components[i];
        // Components must come in the frame's order.
        if (ASegment[1 + 2 * i] != component.id)
            return false;
        component.dcTable = ASegment[2 + 2 * i] >> 4;
        component.acTable = ASegment[2 + 2 * i] & 15;
        if (component.dcTable > 3 || component.acTable > 3 ||
            !AStream.dcTables[component.dcTable].isDefined() ||
            !AStream.acTables[component.acTable].isDefined() || !AQuantised[component.quantTable])
            return false;
    }
    const Bytes spectral = ASegment.subspan(1 + 2 * std::size_t(count));
    // The size check above guarantees these three bytes: spectral start 0, end 63 and
    // approximation 0, so every coefficient is coded in this one scan.
    return spectral[0] == 0 && spectral[1] == 63 && spectral[2] == 0;
}

bool isApplicationOrComment(std::uint8_t AMarker) {
    return (AMarker >= 0xE0 && AMarker <= 0xEF) || AMarker == 0xFE;
}

} // namespace

std::optional<JpegBaselineStream> readJpegBaselineStream(const QByteArray& AContent) {
    const Bytes data(reinterpret_cast<const std::uint8_t*>(AContent.constData()),
                     std::size_t(AContent.size()));
    // The data must begin with the start-of-image marker, 0xFF 0xD8.
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return std::nullopt;
    JpegBaselineStream stream;
    std::array<bool, 4> quantised{};
    bool haveFrame = false;
    std::size_t pos = 2;
    // Each pass reads one marker segment; the loop ends only by returning.
    for (;;) {
        if (pos >= data.size() || data[pos] != 0xFF)
            return std::nullopt;
        // Fill bytes (extra 0xFF) before a marker's code are skipped.
        while (pos < data.size() && data[pos] == 0xFF)
            ++pos;
        if (pos + 3 > data.size())
            return std::nullopt;
        const std::uint8_t marker = data[pos];
        // The length counts its own two bytes but not the marker. With a code byte at 10 and a
        // length of 17, the segment is bytes 13 to 27 and the next marker is looked for at 28.
        const std::size_t length = std::size_t(bigEndian16(data, pos + 1));
        if (length < 2 || pos + 1 + length > data.size())
            return std::nullopt;
        const Bytes segment = data.subspan(pos + 3, length - 2);
        pos += 1 + length;
        bool understood = false;
        switch (marker) {
        case 0xC0: // baseline
        case 0xC1: // extended sequential, Huffman-coded
            // A second frame marker is refused.
            understood = !haveFrame && readFrame(segment, stream);
            haveFrame = true;
            break;
        case 0xC4:
            understood = readHuffmanTables(segment, stream);
            break;
        case 0xDB:
            understood = readQuantisationTables(segment, stream, quantised);
            break;
        case 0xDD:
            // The restart interval is the number of MCUs between restart markers; 0 means that
            // there are none.
            understood = segment.size() == 2;
            if (understood)
                stream.restartInterval = bigEndian16(segment, 0);
            break;
        case 0xDA:
            // The compressed data starts right after the scan header, at pos.
            if (!haveFrame || !readScan(segment, stream, quantised))
                return std::nullopt;
            stream.scanDataStart = qsizetype(pos);
            return stream;
        default:
            // Any other marker, other frame kinds among them, ends the reading with nothing.
            understood = isApplicationOrComment(marker);
        }
        if (!understood)
            return std::nullopt;
    }
}
