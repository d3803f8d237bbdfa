#include "assets/tools/png_file.h"

#include <fstream>

// Only the PNG encoder and decoder, from memory to memory, private to this file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include <limits>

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

Decoded decode(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return {};
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (pixels == nullptr) return {};
    Decoded image{width, height, std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(width) * height * 4)};
    stbi_image_free(pixels);
    return image;
}

bool write(const std::string& path, int width, int height, int channels, const std::uint8_t* pixels) {
    const std::vector<std::uint8_t> bytes = encode(width, height, channels, pixels);
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace zoddle::png
