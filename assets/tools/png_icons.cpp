#include "assets/tools/png_icons.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "assets/tools/icon_file.h"
#include "assets/tools/logo.h"
#include "assets/tools/named_files.h"
#include "assets/tools/png_file.h"

namespace zoddle::draw {
namespace {

namespace png = zoddle::png;

// A PNG file, 8-bit RGBA, compressed.
Bytes pngFile(const Rgba& image) { return png::encode(image.width, image.height, 4, image.pixels.data()); }

constexpr int kDesktopIconSizes[] = {16, 32, 48, 64, 128, 256};

}  // namespace

bool writeDesktopIcons(const std::filesystem::path& appIcon, const std::filesystem::path& dir) {
    std::ifstream in(appIcon, std::ios::binary);
    const Bytes iconBytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    const std::optional<Rgba> icon = readIcon(iconBytes, error);
    if (!icon) {
        std::cerr << appIcon.string() << ": " << (iconBytes.empty() ? "cannot read" : error) << "\n";
        return false;
    }
    if (icon->width != 32) {
        std::cerr << appIcon.string() << ": the AppIcon is " << icon->width << " pixels wide, not 32\n";
        return false;
    }
    const Scheme& appScheme = kSchemes[0];
    std::vector<NamedFile> files;
    for (int size : kDesktopIconSizes)
        files.push_back({"logo_" + std::to_string(size) + ".png", pngFile(size == 32 ? *icon : drawGlyphRgba(size, appScheme))});
    const std::string svg = glyphSvg(appScheme);
    files.push_back({"logo.svg", Bytes(svg.begin(), svg.end())});
    return writeAll(dir, files);
}

bool writePngIcons(const std::vector<std::string>& icons, const std::filesystem::path& dir) {
    std::vector<NamedFile> files;
    for (const std::string& name : icons) {
        std::ifstream in(name, std::ios::binary);
        const Bytes iconBytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string error;
        const std::optional<Rgba> icon = readIcon(iconBytes, error);
        if (!icon) {
            std::cerr << name << ": " << (iconBytes.empty() ? "cannot read" : error) << "\n";
            return false;
        }
        files.push_back({std::filesystem::path(name).stem().string() + ".png", pngFile(*icon)});
    }
    return writeAll(dir, files);
}

}  // namespace zoddle::draw
