// 256-colour icon files: the palette reduction, the writer, and a reader for what the writer writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/tools/bytes.h"
#include "assets/tools/raster.h"

namespace zoddle::draw {

struct Indexed {
    std::vector<Rgb> palette;           // at most 256 entries; entry 0 is black, used for transparency
    std::vector<std::uint8_t> index;    // top row first
    std::vector<bool> opaque;           // top row first
};

Indexed quantise(const std::vector<Sampled>& pixels);

struct IconImage {
    int size;
    Indexed image;
};

// An icon file: ICONDIR, one ICONDIRENTRY per image, then each image as a BITMAPINFOHEADER whose height
// counts both halves, the 256-entry palette, the 8-bit colour rows and the 1-bit AND mask
// (1 = transparent), rows bottom-up and each padded to 4 bytes.
Bytes iconFile(const std::vector<IconImage>& images);

// An icon file with one image.
Bytes iconFile(int size, const Indexed& image);

// Reads back an icon file of the kind iconFile writes (the first image, 8 bits per pixel, BI_RGB, with
// its AND mask). Anything else is refused with a reason.
std::optional<Rgba> readIcon(const Bytes& file, std::string& error);

}  // namespace zoddle::draw
