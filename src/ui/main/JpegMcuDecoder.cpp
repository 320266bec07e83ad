#include "JpegMcuDecoder.h"

// Components that share their Huffman tables (the two chroma ones, usually) share the table
// of block starts too, which keeps the tables read for every block few and in the cache.
const JpegBlockStartTable* JpegMcuDecoder::startTableFor(const JpegBaselineStream& AStream,
                                                         int AComponent) {
    const JpegComponent& component = AStream.components[AComponent];
    for (int c = 0; c < AComponent; ++c)
        if (AStream.components[c].dcTable == component.dcTable &&
            AStream.components[c].acTable == component.acTable)
            return FComponentStarts[c];
    JpegBlockStartTable& table = FStartTables[AComponent];
    table.build(AStream.dcTables[component.dcTable], AStream.acTables[component.acTable]);
    return &table;
}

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
        const JpegBlockStartTable* startTable = FComponentStarts[c] = startTableFor(AStream, c);
        const int across = interleaved ? component.horizontalSampling : 1;
        const int down = interleaved ? component.verticalSampling : 1;
        const int spanX = FMcuWidth / across, spanY = FMcuHeight / down;
        for (int v = 0; v < down; ++v)
            for (int h = 0; h < across; ++h)
                FBlocks[FBlockCount++] = {&AStream.dcTables[component.dcTable],
                                          &AStream.acTables[component.acTable],
                                          startTable,
                                          c,
                                          AStream.dcQuantisers[component.quantTable],
                                          h * spanX,
                                          v * spanY,
                                          spanX,
                                          spanY};
    }
}
