// The placeable metafile that holds the portrait, and the byte offsets in it that the broken variants of
// the decoder's test corpus change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "assets/tools/bytes.h"

namespace zoddle::draw {

// Byte offsets in the file we write, used by the broken variants of the test corpus.
constexpr std::size_t kPlaceableBytes = 22;
constexpr std::size_t kMetaHeaderAt = kPlaceableBytes;
constexpr std::size_t kMetaSizeAt = kMetaHeaderAt + 6;        // mtSize, in 16-bit words
constexpr std::size_t kMetaMaxRecordAt = kMetaHeaderAt + 12;  // mtMaxRecord, in 16-bit words
constexpr std::size_t kFirstRecordAt = kMetaHeaderAt + 18;    // META_SETWINDOWORG
constexpr std::size_t kWindowExtAt = kFirstRecordAt + 10;     // META_SETWINDOWEXT
constexpr std::size_t kStretchDibAt = kWindowExtAt + 10;      // META_STRETCHDIB
constexpr std::size_t kDibAt = kStretchDibAt + 6 + 22;        // its BITMAPINFOHEADER
constexpr std::size_t kDibWidthAt = kDibAt + 4, kDibHeightAt = kDibAt + 8, kDibBitCountAt = kDibAt + 14,
                      kDibCompressionAt = kDibAt + 16;

struct Record {
    std::uint32_t function;
    Bytes parameters;
};

// Placeable header, METAHEADER (sizes in 16-bit words, as Windows expects), the records, META_EOF.
Bytes metafile(std::int16_t right, std::int16_t bottom, std::uint32_t inch, const std::vector<Record>& records);
void writePlaceableChecksum(Bytes& file);

// The portrait as a placeable metafile holding one bitmap of bitCount bits per pixel, its rows stored top
// first when topDown.
Bytes portraitMetafile(int bitCount = 24, bool topDown = false);

}  // namespace zoddle::draw
