#include "assets/tools/icon_file.h"

#include <algorithm>
#include <array>

namespace zoddle::draw {
namespace {

struct Box {
    std::vector<std::array<std::uint8_t, 3>> colours;
};

// Median cut over the opaque pixels' colours into at most `count` entries, then nearest-entry mapping.
std::vector<Rgb> medianCut(std::vector<std::array<std::uint8_t, 3>> colours, std::size_t count) {
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    std::vector<Box> boxes{Box{colours}};
    auto range = [](const Box& b, int channel) {
        int lo = 255, hi = 0;
        for (const auto& c : b.colours) lo = std::min<int>(lo, c[channel]), hi = std::max<int>(hi, c[channel]);
        return hi - lo;
    };
    while (boxes.size() < count) {
        // Split the box with the widest channel range.
        std::size_t best = boxes.size();
        int bestRange = 0, bestChannel = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2) continue;
            for (int ch = 0; ch < 3; ++ch) {
                if (const int r = range(boxes[i], ch); r > bestRange) best = i, bestRange = r, bestChannel = ch;
            }
        }
        if (best == boxes.size()) break;
        auto& cs = boxes[best].colours;
        std::stable_sort(cs.begin(), cs.end(), [&](const auto& a, const auto& b) { return a[bestChannel] < b[bestChannel]; });
        Box upper{{cs.begin() + static_cast<std::ptrdiff_t>(cs.size() / 2), cs.end()}};
        cs.resize(cs.size() / 2);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb> palette;
    for (const Box& b : boxes) {
        Rgb sum;
        for (const auto& c : b.colours) sum.r += c[0], sum.g += c[1], sum.b += c[2];
        const double n = static_cast<double>(b.colours.size()) * 255.0;
        palette.push_back({sum.r / n, sum.g / n, sum.b / n});
    }
    return palette;
}

}  // namespace

Indexed quantise(const std::vector<Sampled>& pixels) {
    Indexed out;
    std::vector<std::array<std::uint8_t, 3>> colours;
    for (const Sampled& s : pixels) {
        // A crisp edge against the background: a pixel is in or out, by majority of its samples.
        out.opaque.push_back(s.coverage >= 0.5);
        if (out.opaque.back()) colours.push_back({byteOf(s.colour.r), byteOf(s.colour.g), byteOf(s.colour.b)});
    }
    out.palette.push_back(rgb(0, 0, 0));
    for (const Rgb& c : medianCut(colours, 255)) out.palette.push_back(c);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!out.opaque[i]) {
            out.index.push_back(0);
            continue;
        }
        const Rgb c = pixels[i].colour;
        std::size_t best = 1;
        double bestDistance = 1e9;
        for (std::size_t e = 1; e < out.palette.size(); ++e) {
            const Rgb& p = out.palette[e];
            const double d = (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) + (p.b - c.b) * (p.b - c.b);
            if (d < bestDistance) best = e, bestDistance = d;
        }
        out.index.push_back(static_cast<std::uint8_t>(best));
    }
    return out;
}

Bytes iconFile(const std::vector<IconImage>& images) {
    auto imageBytes = [](int size) {
        const std::uint32_t side = static_cast<std::uint32_t>(size);
        return 40 + 256 * 4 + ((side + 3) / 4 * 4 + (side + 31) / 32 * 4) * side;
    };
    Bytes out;
    put16(out, 0);  // reserved
    put16(out, 1);  // icon
    put16(out, static_cast<std::uint32_t>(images.size()));
    std::uint32_t at = 6 + 16 * static_cast<std::uint32_t>(images.size());  // the images follow the directory
    for (const IconImage& entry : images) {
        const int size = entry.size;
        out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
        out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
        out.push_back(0);  // 0 means 256 colours
        out.push_back(0);
        put16(out, 1);  // planes
        put16(out, 8);  // bits per pixel
        put32(out, imageBytes(size));
        put32(out, at);
        at += imageBytes(size);
    }
    for (const auto& [size, image] : images) {
        const std::uint32_t side = static_cast<std::uint32_t>(size);
        const std::uint32_t colourStride = (side + 3) / 4 * 4;
        const std::uint32_t maskStride = (side + 31) / 32 * 4;
        put32(out, 40);
        put32(out, side);
        put32(out, side * 2);
        put16(out, 1);
        put16(out, 8);
        put32(out, 0);  // BI_RGB
        put32(out, (colourStride + maskStride) * side);
        put32(out, 0);
        put32(out, 0);
        put32(out, 256);
        put32(out, 0);
        for (std::size_t i = 0; i < 256; ++i) {
            const Rgb c = i < image.palette.size() ? image.palette[i] : Rgb{};
            out.push_back(byteOf(c.b));
            out.push_back(byteOf(c.g));
            out.push_back(byteOf(c.r));
            out.push_back(0);
        }
        for (int y = size - 1; y >= 0; --y) {
            for (int x = 0; x < size; ++x) out.push_back(image.index[static_cast<std::size_t>(y * size + x)]);
            for (std::uint32_t pad = side; pad < colourStride; ++pad) out.push_back(0);
        }
        for (int y = size - 1; y >= 0; --y) {
            Bytes row(maskStride, 0);
            for (int x = 0; x < size; ++x) {
                if (!image.opaque[static_cast<std::size_t>(y * size + x)])
                    row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

Bytes iconFile(int size, const Indexed& image) { return iconFile({{size, image}}); }

std::optional<Rgba> readIcon(const Bytes& file, std::string& error) {
    auto fail = [&](const char* why) {
        error = why;
        return std::optional<Rgba>{};
    };
    if (file.size() < 22 || peek16(file, 0) != 0 || peek16(file, 2) != 1 || peek16(file, 4) < 1)
        return fail("not an icon file");
    const std::size_t at = peek32(file, 18), bytes = peek32(file, 14);
    if (at > file.size() || bytes > file.size() - at || bytes < 40) return fail("image outside the file");
    if (peek32(file, at) != 40) return fail("image header is not a BITMAPINFOHEADER");
    const std::uint32_t width = peek32(file, at + 4), doubleHeight = peek32(file, at + 8);
    if (width == 0 || width > 256 || doubleHeight != 2 * width) return fail("image is not square, or too big");
    if (peek16(file, at + 14) != 8 || peek32(file, at + 16) != 0) return fail("only 8-bit BI_RGB images are read");
    std::uint32_t colours = peek32(file, at + 32);
    if (colours == 0) colours = 256;
    if (colours > 256) return fail("palette too large");
    const std::size_t side = width, colourStride = (side + 3) / 4 * 4, maskStride = (side + 31) / 32 * 4;
    const std::size_t paletteAt = at + 40, colourAt = paletteAt + colours * 4, maskAt = colourAt + colourStride * side;
    if (maskAt + maskStride * side > at + bytes) return fail("pixels missing");
    Rgba out{static_cast<int>(side), static_cast<int>(side), {}};
    for (std::size_t y = 0; y < side; ++y) {
        const std::size_t row = side - 1 - y;  // rows are stored bottom-up
        for (std::size_t x = 0; x < side; ++x) {
            const std::uint8_t index = file[colourAt + row * colourStride + x];
            if (index >= colours) return fail("pixel outside the palette");
            const bool transparent = (file[maskAt + row * maskStride + x / 8] & (0x80 >> (x % 8))) != 0;
            const std::size_t entry = paletteAt + std::size_t{index} * 4;
            out.pixels.push_back(transparent ? 0 : file[entry + 2]);
            out.pixels.push_back(transparent ? 0 : file[entry + 1]);
            out.pixels.push_back(transparent ? 0 : file[entry]);
            out.pixels.push_back(transparent ? 0 : 255);
        }
    }
    return out;
}

}  // namespace zoddle::draw
