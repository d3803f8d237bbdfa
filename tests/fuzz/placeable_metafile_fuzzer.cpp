// libFuzzer target for the portrait decoder: any bytes at all must give either a bitmap that is what it
// says it is or an error message, never a read outside the data, undefined behaviour, or a hang.
//
// Built twice (tests/fuzz/CMakeLists.txt): as it is, and with ZODDLE_FUZZ_REPAIR_HEADER, where the
// placeable header's key and checksum are put right before decoding so that mutations reach the
// metafile header and the records instead of stopping at the checksum.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/placeable_metafile.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

void check(const zoddle::MetafileResult& result) {
    if (!result.bitmap) {
        require(!result.error.empty());
        return;
    }
    const zoddle::Bitmap& bitmap = *result.bitmap;
    require(result.error.empty());
    require(bitmap.width >= 1 && bitmap.width <= zoddle::kMaxMetafileBitmapSide);
    require(bitmap.height >= 1 && bitmap.height <= zoddle::kMaxMetafileBitmapSide);
    require(bitmap.argb.size() == static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
    for (std::uint32_t pixel : bitmap.argb) require((pixel >> 24) == 0xFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#ifdef ZODDLE_FUZZ_REPAIR_HEADER
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= 22) {
        const std::uint8_t key[] = {0xD7, 0xCD, 0xC6, 0x9A};
        for (std::size_t i = 0; i < 4; ++i) bytes[i] = key[i];
        std::uint16_t sum = 0;
        for (std::size_t at = 0; at < 20; at += 2) sum ^= static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        bytes[20] = static_cast<std::uint8_t>(sum);
        bytes[21] = static_cast<std::uint8_t>(sum >> 8);
    }
    const std::span<const std::uint8_t> input(bytes);
#else
    const std::span<const std::uint8_t> input(data, size);
#endif
    const zoddle::MetafileResult first = zoddle::decodePlaceableMetafile(input);
    check(first);
    // The same bytes give the same answer.
    const zoddle::MetafileResult again = zoddle::decodePlaceableMetafile(input);
    require(first.error == again.error && first.bitmap.has_value() == again.bitmap.has_value());
    if (first.bitmap) require(first.bitmap->argb == again.bitmap->argb);
    return 0;
}
