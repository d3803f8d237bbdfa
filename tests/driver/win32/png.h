// Writes screenshots as PNG files with nothing but the standard library (stored, uncompressed deflate).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zoddle::testing {

// pixels: width * height values 0x00RRGGBB, top row first. Returns false when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels);

}  // namespace zoddle::testing
