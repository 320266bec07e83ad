#include "JpegEighthDecoder.h"

#include "JpegBaselineStream.h"
#include "JpegMcuDecoder.h"
#include "JpegPictureWriter.h"
#include "JpegSpeculativeHalf.h"

#include <QThread>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

namespace {

constexpr int EndOfImage = 0xD9;
constexpr int FirstRestart = 0xD0;

struct ScanData {
    const std::uint8_t* begin;
    const std::uint8_t* end;
};

ScanData scanDataOf(const QByteArray& AContent, const JpegBaselineStream& AStream) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(AContent.constData());
    return {data + AStream.scanDataStart, data + AContent.size()};
}

// Where an in-order reading starts, and, when the scan is read in two stretches, where the
// first one ends: before MCU endMcu, at the restart marker whose code byte ends at stop.
struct Stretch {
    const std::uint8_t* begin = nullptr;
    std::int64_t firstMcu = 0;
    int restartNumber = 0;
    const std::uint8_t* stop = nullptr;
    std::int64_t endMcu = 0;
};

// Reads the stretch's MCUs in order, restart markers included. The end-of-image marker must
// follow the picture's last MCU; the stretch's restart marker must follow its last one.
bool decodeInOrder(const JpegBaselineStream& AStream, const JpegMcuDecoder& AMcus,
                   const std::uint8_t* AEnd, JpegPictureWriter& AWriter, const Stretch& AStretch) {
    JpegEntropyReader reader(AStretch.begin, AEnd);
    JpegEntropyReader::Bits bits;
    const auto writeBlock = [&AWriter](int ABlock, int ADifference) {
        return AWriter.addBlock(ABlock, ADifference);
    };
    int untilRestart = AStream.restartInterval;
    int restartNumber = AStretch.restartNumber;
    const std::int64_t end = AStretch.stop != nullptr ? AStretch.endMcu : AMcus.mcuCount();
    for (std::int64_t mcu = AStretch.firstMcu; mcu < end; ++mcu) {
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
    if (AStretch.stop != nullptr)
        return reader.takeMarker(bits) == FirstRestart + (restartNumber & 7) &&
               reader.next() == AStretch.stop;
    return reader.takeMarker(bits) == EndOfImage;
}

bool isRestartCode(std::uint8_t ACode) {
    return ACode >= FirstRestart && ACode <= FirstRestart + 7;
}

// Walks the markers in compressed data from AFrom, calling AOnMarker(code byte) for each
// until it returns false; stuffed 0xFF 0x00 pairs are no markers.
template <typename OnMarker>
void forEachMarker(const std::uint8_t* AFrom, const std::uint8_t* AEnd, OnMarker&& AOnMarker) {
    while (AFrom < AEnd) {
        const auto* mark =
            static_cast<const std::uint8_t*>(std::memchr(AFrom, 0xFF, std::size_t(AEnd - AFrom)));
        if (mark == nullptr)
            return;
        const std::uint8_t* code = mark + 1;
        while (code < AEnd && *code == 0xFF)
            ++code;
        if (code >= AEnd)
            return;
        if (*code != 0x00 && !AOnMarker(code))
            return;
        AFrom = code + 1;
    }
}

// The code byte of the first restart marker from the middle of the scan on; nothing when
// another marker (the end of the picture) comes first.
const std::uint8_t* restartMarkerAfterMiddle(ScanData AScan) {
    const std::uint8_t* found = nullptr;
    forEachMarker(AScan.begin + (AScan.end - AScan.begin) / 2, AScan.end,
                  [&found](const std::uint8_t* ACode) {
                      if (isRestartCode(*ACode))
                          found = ACode;
                      return false;
                  });
    return found;
}

// How many restart markers the data from ABegin holds up to and including the one whose
// code byte is ALast; nothing when any other marker stands among them.
std::optional<std::int64_t> restartMarkersUpTo(const std::uint8_t* ABegin,
                                               const std::uint8_t* ALast) {
    std::int64_t count = 0;
    bool onlyRestarts = true;
    forEachMarker(ABegin, ALast + 1, [&](const std::uint8_t* ACode) {
        onlyRestarts = isRestartCode(*ACode);
        count += onlyRestarts ? 1 : 0;
        return onlyRestarts;
    });
    return onlyRestarts ? std::optional<std::int64_t>(count) : std::nullopt;
}

// Restart markers cut a scan into intervals that can be read on their own: the first
// thread reads up to the first marker past the middle, another thread from there on, each
// into its own MCUs of the same picture. Which interval that marker starts is counted first,
// so that the two stretches are known not to overlap before either starts.
bool decodeAtRestartMarker(const JpegBaselineStream& AStream, const JpegMcuDecoder& AMcus,
                           ScanData AScan, QImage& APicture) {
    JpegPictureWriter writer(AMcus, APicture);
    const std::uint8_t* marker = restartMarkerAfterMiddle(AScan);
    const std::optional<std::int64_t> count =
        marker != nullptr ? restartMarkersUpTo(AScan.begin, marker) : std::nullopt;
    if (!count || *count == 0 || *count * AStream.restartInterval >= AMcus.mcuCount())
        return decodeInOrder(AStream, AMcus, AScan.end, writer, {AScan.begin});
    const std::int64_t laterFirstMcu = *count * AStream.restartInterval;
    JpegPictureWriter laterWriter(AMcus, APicture);
    bool laterDecoded = false;
    std::jthread worker;
    try {
        worker = std::jthread([&]() noexcept {
            laterDecoded = decodeInOrder(AStream, AMcus, AScan.end, laterWriter,
                                         {marker + 1, laterFirstMcu, int(*count & 7)});
        });
    } catch (const std::system_error&) {
        return decodeInOrder(AStream, AMcus, AScan.end, writer, {AScan.begin});
    }
    const bool decoded = decodeInOrder(AStream, AMcus, AScan.end, writer,
                                       {AScan.begin, 0, 0, marker + 1, laterFirstMcu});
    worker.join();
    return decoded && laterDecoded;
}

// Takes the MCUs from AFirst on from the half read ahead, as MCUs AMcu onwards.
bool takeFromHalf(const JpegMcuDecoder& AMcus, const JpegSpeculativeHalf& AHalf, std::size_t AFirst,
                  std::int64_t AMcu, JpegPictureWriter& AWriter) {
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
bool decodeInTwoHalves(const JpegMcuDecoder& AMcus, ScanData AScan, JpegPictureWriter& AWriter) {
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

// A second thread pays for itself only on a large scan.
bool worthTwoThreads(ScanData AScan) {
    constexpr std::ptrdiff_t SmallestSplitScan = 256 * 1024;
    return AScan.end - AScan.begin >= SmallestSplitScan && QThread::idealThreadCount() > 1;
}

bool decodeScan(const JpegBaselineStream& AStream, const JpegMcuDecoder& AMcus, ScanData AScan,
                QImage& APicture) {
    if (worthTwoThreads(AScan) && AStream.restartInterval > 0)
        return decodeAtRestartMarker(AStream, AMcus, AScan, APicture);
    JpegPictureWriter writer(AMcus, APicture);
    if (worthTwoThreads(AScan))
        return decodeInTwoHalves(AMcus, AScan, writer);
    return decodeInOrder(AStream, AMcus, AScan.end, writer, {AScan.begin});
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
    if (!decodeScan(*stream, mcus, scanDataOf(AContent, *stream), picture))
        return std::nullopt;
    if (stream->componentCount == 3)
        convertJpegYCbCrToRgb32(picture);
    return picture;
}
