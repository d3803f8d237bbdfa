#include "assets/tools/corpus.h"

#include <cstdint>
#include <functional>

#include "assets/tools/metafile_writer.h"

namespace zoddle::draw {

std::vector<NamedFile> corpus() {
    const Bytes valid = portraitMetafile();
    auto variant = [&](const std::function<void(Bytes&)>& change) {
        Bytes b = valid;
        change(b);
        return b;
    };
    // Shortens the bitmap record by `bytes`, keeping every header consistent with it.
    auto dropPixels = [&](std::size_t bytes) {
        Bytes b = valid;
        const std::size_t eofAt = b.size() - 6;
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(eofAt - bytes), b.begin() + static_cast<std::ptrdiff_t>(eofAt));
        const std::uint32_t words = static_cast<std::uint32_t>(bytes / 2);
        poke32(b, kStretchDibAt, peek32(b, kStretchDibAt) - words);
        poke32(b, kMetaSizeAt, peek32(b, kMetaSizeAt) - words);
        poke32(b, kMetaMaxRecordAt, peek32(b, kStretchDibAt));
        return b;
    };
    // The bitmap record made the last thing in the file: no META_EOF after it, its last `dropped` bytes
    // gone, and it claims `extraWords` words more than it holds; the metafile's size agrees with the file,
    // so that the decoder's walk meets the end of the buffer itself.
    auto bitmapLast = [&](const Bytes& from, std::size_t dropped, std::uint32_t extraWords) {
        Bytes b(from.begin(), from.end() - 6 - static_cast<std::ptrdiff_t>(dropped));
        const std::uint32_t held = peek32(b, kStretchDibAt) - static_cast<std::uint32_t>(dropped / 2);
        poke32(b, kStretchDibAt, held + extraWords);
        poke32(b, kMetaSizeAt, static_cast<std::uint32_t>((b.size() - kMetaHeaderAt) / 2));
        poke32(b, kMetaMaxRecordAt, held + extraWords);
        return b;
    };
    // A record of `function` with `parameterBytes` bytes of parameters (all zero) and nothing after them:
    // the three bitmap records hold 22, 20 and 18 bytes of fixed parameters past their 6-byte header.
    auto bitmapRecordWith = [](std::uint32_t function, std::size_t parameterBytes) {
        return metafile(1290, 915, 1440, {Record{function, Bytes(parameterBytes, 0)}});
    };
    constexpr std::uint32_t kStretchDib = 0x0F43, kDibStretchBlt = 0x0B41, kSetDibToDev = 0x0D33;
    const Bytes valid32 = portraitMetafile(32, false);
    const std::size_t pixelBytes = valid.size() - 6 - (kDibAt + 40);
    return {
        {"valid_portrait.wmf", valid},
        {"valid_top_down.wmf", portraitMetafile(24, true)},
        {"valid_32_bit.wmf", portraitMetafile(32, false)},
        {"truncated_placeable_header.wmf", Bytes(valid.begin(), valid.begin() + 12)},
        {"truncated_metafile_header.wmf", Bytes(valid.begin(), valid.begin() + 30)},
        {"bad_key.wmf", variant([](Bytes& b) { b[0] ^= 0x01; writePlaceableChecksum(b); })},
        {"bad_checksum.wmf", variant([](Bytes& b) { b[20] ^= 0x40; })},
        {"empty_bounding_box.wmf", variant([](Bytes& b) { poke16(b, 10, 0); writePlaceableChecksum(b); })},
        {"metafile_size_past_end.wmf", variant([](Bytes& b) { poke32(b, kMetaSizeAt, peek32(b, kMetaSizeAt) + 100); })},
        {"record_size_zero.wmf", variant([](Bytes& b) { poke32(b, kFirstRecordAt, 0); })},
        {"record_past_end.wmf", variant([](Bytes& b) { poke32(b, kStretchDibAt, peek32(b, kStretchDibAt) + 100); })},
        {"record_over_header_maximum.wmf", variant([](Bytes& b) { poke32(b, kMetaMaxRecordAt, 5); })},
        {"unknown_record.wmf", variant([](Bytes& b) { poke16(b, kWindowExtAt + 4, 0x0999); })},
        {"pixels_missing.wmf", dropPixels(1000)},
        {"zero_width.wmf", variant([](Bytes& b) { poke32(b, kDibWidthAt, 0); })},
        {"negative_width.wmf", variant([](Bytes& b) { poke32(b, kDibWidthAt, static_cast<std::uint32_t>(-86)); })},
        {"huge_width.wmf", variant([](Bytes& b) { poke32(b, kDibWidthAt, 1000000); })},
        {"zero_height.wmf", variant([](Bytes& b) { poke32(b, kDibHeightAt, 0); })},
        {"most_negative_height.wmf", variant([](Bytes& b) { poke32(b, kDibHeightAt, 0x80000000u); })},
        {"huge_height.wmf", variant([](Bytes& b) { poke32(b, kDibHeightAt, 70000); })},
        {"bit_count_16.wmf", variant([](Bytes& b) { poke16(b, kDibBitCountAt, 16); })},
        {"bit_count_8.wmf", variant([](Bytes& b) { poke16(b, kDibBitCountAt, 8); })},
        {"compressed_rle8.wmf", variant([](Bytes& b) { poke32(b, kDibCompressionAt, 1); })},
        {"missing_eof.wmf",
         variant([](Bytes& b) {
             b.resize(b.size() - 6);
             poke32(b, kMetaSizeAt, peek32(b, kMetaSizeAt) - 3);
         })},
        {"no_bitmap.wmf", metafile(1290, 915, 1440, {})},
        // Boundaries: each a byte or a word short of what its check needs, at the very end of the buffer.
        {"placeable_header_one_byte_short.wmf", Bytes(valid.begin(), valid.begin() + 21)},
        {"metafile_header_one_byte_short.wmf", Bytes(valid.begin(), valid.begin() + 22 + 17)},
        {"record_header_two_bytes_short.wmf",
         variant([](Bytes& b) {
             b.resize(b.size() - 6);  // META_EOF, 3 words
             for (std::uint8_t byte : {0x03, 0x00, 0x00, 0x00}) b.push_back(byte);  // its size, no function
             poke32(b, kMetaSizeAt, peek32(b, kMetaSizeAt) - 1);
         })},
        {"bitmap_last_record_two_bytes_past_end.wmf", bitmapLast(valid, 0, 1)},
        {"bitmap_last_two_bytes_short.wmf", bitmapLast(valid, 2, 0)},
        {"bitmap_last_32_bit_two_bytes_short.wmf", bitmapLast(valid32, 2, 0)},
        {"bitmap_last_header_two_bytes_short.wmf", bitmapLast(valid, pixelBytes + 2, 0)},
        // The fixed parameters of each bitmap record a word short, and StretchDIB's whole with no bitmap
        // after them: a bound that counts the parameters but forgets the record's header lets the first
        // three through, and the bitmap is then read from past the record.
        {"stretch_dib_parameters_two_bytes_short.wmf", bitmapRecordWith(kStretchDib, 20)},
        {"dib_stretch_blt_parameters_two_bytes_short.wmf", bitmapRecordWith(kDibStretchBlt, 18)},
        {"set_dib_to_dev_parameters_two_bytes_short.wmf", bitmapRecordWith(kSetDibToDev, 16)},
        {"stretch_dib_parameters_only.wmf", bitmapRecordWith(kStretchDib, 22)},
        // DIBStretchBlt's form without a bitmap (raster op, two rectangles and a reserved word: 22 bytes
        // past the header) before the portrait's record: it draws nothing, and the portrait decodes.
        {"valid_after_bitmapless_dib_stretch_blt.wmf",
         variant([](Bytes& b) {
             Bytes record;
             put32(record, 14);
             put16(record, kDibStretchBlt);
             record.resize(record.size() + 22, 0);
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(kStretchDibAt), record.begin(), record.end());
             poke32(b, kMetaSizeAt, peek32(b, kMetaSizeAt) + 14);
         })},
    };
}

}  // namespace zoddle::draw
