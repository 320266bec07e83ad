#include "JpegMcuDecoder.h"

// An interleaved scan's MCU holds each component's blocks, row by row; a single component's
// scan has one block per MCU whatever its sampling factors.
JpegMcuDecoder::JpegMcuDecoder(const JpegBaselineStream& AStream) {
    const bool interleaved = AStream.componentCount > 1;
    FMcuWidth = interleaved ? AStream.maxHorizontalSampling : 1;
    FMcuHeight = interleaved ? AStream.maxVerticalSampling : 1;
    FMcusAcross = (AStream.width + 8 * FMcuWidth - 1) / (8 * FMcuWidth);
    FMcusDown = (AStream.height + 8 * FMcuHeight - 1) / (8 * FMcuHeight);
    for (int c = 0; c < AStream.componentCount; ++c) {
        const JpegComponent& component = AStream.components[c];
        const int across = interleaved ? component.horizontalSampling : 1;
        const int down = interleaved ? component.verticalSampling : 1;
        const int spanX = FMcuWidth / across, spanY = FMcuHeight / down;
        for (int v = 0; v < down; ++v)
            for (int h = 0; h < across; ++h)
                FBlocks[FBlockCount++] = {&AStream.dcTables[component.dcTable],
                                          &AStream.acTables[component.acTable],
                                          c,
                                          AStream.dcQuantisers[component.quantTable],
                                          h * spanX,
                                          v * spanY,
                                          spanX,
                                          spanY};
    }
}
