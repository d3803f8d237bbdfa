// Decodes the kind of picture file the program ships for its portrait: a placeable Windows metafile
// (Aldus header, then a standard metafile) whose records draw one true-colour bitmap. Both backends use
// it; it needs only the standard library and reads every value byte by byte, little-endian, so it gives
// the same answer on every host.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zoddle {

// A decoded picture: top row first, each pixel 0xAARRGGBB (always opaque).
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Either a bitmap and an empty error, or no bitmap and a message that says what is wrong and where.
struct MetafileResult {
    std::optional<Bitmap> bitmap;
    std::string error;
};

// The largest width and height accepted; anything beyond is reported as broken rather than allocated.
inline constexpr int kMaxMetafileBitmapSide = 4096;

// Reads the placeable header, the metafile header and the records up to META_EOF, and returns the one
// bitmap drawn by META_STRETCHDIB, META_DIBSTRETCHBLT or META_SETDIBTODEV (uncompressed, 24 or 32 bits per
// pixel, bottom-up or top-down). Other known records are skipped. Every size and offset is checked against
// the data: a broken or truncated file gives an error, never a read outside the data.
MetafileResult decodePlaceableMetafile(std::span<const std::uint8_t> data);

}  // namespace zoddle
