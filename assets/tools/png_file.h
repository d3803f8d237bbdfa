// PNG files through stb's image writer (Debian's libstb-dev): deflate-compressed, with the best of PNG's
// row filters chosen row by row. The one PNG writer of the tree: the picture tool's desktop icons and
// the test drivers' screenshots both come from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zoddle::png {

// channels: 3 (red, green, blue) or 4 (with alpha), one byte each; rows top first, no padding.
// Returns the file's bytes, or nothing when the image cannot be encoded.
std::vector<std::uint8_t> encode(int width, int height, int channels, const std::uint8_t* pixels);

// The same written to path; false when it cannot be encoded or written.
bool write(const std::string& path, int width, int height, int channels, const std::uint8_t* pixels);

}  // namespace zoddle::png
