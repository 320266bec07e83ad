#pragma once

// How a cell is laid out in a result set's blocks: a variable-length prefix (seven bits per
// byte, low bits first) holding 0 for NULL or the value's size plus one, then the value's
// bytes. Internal to clinic_core.

#include <cstddef>
#include <cstdint>

namespace clinic::core {

inline std::size_t CellPrefixSize(std::uint64_t APrefix) {
    std::size_t size = 1;
    while (APrefix >= 0x80) {
        APrefix >>= 7;
        ++size;
    }
    return size;
}

inline char* WriteCellPrefix(char* ATarget, std::uint64_t APrefix) {
    while (APrefix >= 0x80) {
        *ATarget++ = char((APrefix & 0x7F) | 0x80);
        APrefix >>= 7;
    }
    *ATarget++ = char(APrefix);
    return ATarget;
}

inline const char* ReadCellPrefix(const char* ASource, std::uint64_t& APrefix) {
    APrefix = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = std::uint8_t(*ASource++);
        APrefix |= std::uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return ASource;
    }
}

// Room a cell of ASize value bytes takes; a NULL takes one byte.
inline std::size_t StoredCellSize(std::size_t ASize) {
    return CellPrefixSize(std::uint64_t(ASize) + 1) + ASize;
}

} // namespace clinic::core
