#include "toolkit/web/pictures.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <span>
#include <vector>

#include "toolkit/placeable_metafile.h"
#include "web/portrait.h"

namespace zoddle::web {
namespace {

// rgba: width * height pixels, four bytes each, top row first.
EM_JS(void, paintCanvas, (int slot, int index, const std::uint8_t* rgba, int width, int height), {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var pixels = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)), width, height);
    canvas.getContext('2d').putImageData(pixels, 0, 0);
    ZoddleDesktop.windows[slot].controls[index].append(canvas);
});

}  // namespace

void drawPortrait(int slot, int index) {
    const MetafileResult result = decodePlaceableMetafile(
        std::span(reinterpret_cast<const std::uint8_t*>(kPortraitMetafile.data()), kPortraitMetafile.size()));
    if (!result.bitmap) {
        const std::string line = "zoddle: portrait: " + result.error + "\n";
        std::fputs(line.c_str(), stderr);
        return;
    }
    const Bitmap& bitmap = *result.bitmap;
    std::vector<std::uint8_t> rgba(bitmap.argb.size() * 4);
    for (std::size_t i = 0; i < bitmap.argb.size(); ++i) {
        const std::uint32_t pixel = bitmap.argb[i];
        rgba[i * 4] = static_cast<std::uint8_t>(pixel >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(pixel >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(pixel);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(pixel >> 24);
    }
    paintCanvas(slot, index, rgba.data(), bitmap.width, bitmap.height);
}

}  // namespace zoddle::web
