// PNG files through stb's image writer and reader (Debian's libstb-dev): deflate-compressed, with the
// best of PNG's row filters chosen row by row. The one PNG writer and reader of the tree: the picture
// tool's desktop icons and the test drivers' screenshots are written here, the browser's screenshots read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zoddle::png {

// channels: 3 (red, green, blue) or 4 (with alpha), one byte each; rows top first, no padding.
// Returns the file's bytes, or nothing when the image cannot be encoded.
std::vector<std::uint8_t> encode(int width, int height, int channels, const std::uint8_t* pixels);

// The same written to path; false when it cannot be encoded or written.
bool write(const std::string& path, int width, int height, int channels, const std::uint8_t* pixels);

// A PNG file's pixels as red, green, blue and alpha, one byte each, rows top first; nothing (and width
// and height 0) when the bytes are no PNG file stb can read.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
Decoded decode(const std::uint8_t* data, std::size_t size);

}  // namespace zoddle::png
