// Icons as PNG files: the desktop's (the hicolor theme) and the Qt build's.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zoddle::draw {

// Icons for the desktop (the hicolor theme): the 32 x 32 one is the program's own AppIcon read back from
// its icon file, pixel for pixel; the other sizes are the same glyph drawn afresh at their size, in true
// colour with soft edges; and the glyph as vectors, for the scalable size.
// logo_<size>.png for every size and logo.svg into dir; the 32 x 32 one converted from the AppIcon file.
bool writeDesktopIcons(const std::filesystem::path& appIcon, const std::filesystem::path& dir);

// Each icon file as a PNG of the same pixels, the masked ones fully transparent: what the Qt build carries,
// since Qt reads PNG itself and needs a plugin for icon files.
bool writePngIcons(const std::vector<std::string>& icons, const std::filesystem::path& dir);

}  // namespace zoddle::draw
