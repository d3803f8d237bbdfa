#include "assets/tools/png_file.h"

#include <fstream>

// Only the PNG encoder to memory, private to this file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace zoddle::png {

std::vector<std::uint8_t> encode(int width, int height, int channels, const std::uint8_t* pixels) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || pixels == nullptr) return {};
    stbi_write_png_compression_level = 9;
    std::vector<std::uint8_t> out;
    const auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    if (stbi_write_png_to_func(append, &out, width, height, channels, pixels, width * channels) == 0) return {};
    return out;
}

bool write(const std::string& path, int width, int height, int channels, const std::uint8_t* pixels) {
    const std::vector<std::uint8_t> bytes = encode(width, height, channels, pixels);
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace zoddle::png
