// The portrait decoder against the shipped portrait, a corpus of broken files and in-memory damage;
// and the shipped icons against the one format every backend loads.
#include "toolkit/placeable_metafile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kSourceDir = ZODDLE_SOURCE_DIR;

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path.string();
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t get16(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
std::uint32_t get32(const Bytes& b, std::size_t at) { return get16(b, at) | (get16(b, at + 2) << 16); }
void set16(Bytes& b, std::size_t at, std::uint32_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
void set32(Bytes& b, std::size_t at, std::uint32_t v) {
    set16(b, at, v & 0xFFFF);
    set16(b, at + 2, v >> 16);
}

// Where things sit in the portrait file: placeable header (22 bytes), metafile header (18), the window
// origin and extent records (10 each), then the bitmap record and its BITMAPINFOHEADER.
constexpr std::size_t kMetaSizeAt = 22 + 6;
constexpr std::size_t kMetaHeaderWordsAt = 22 + 2;
constexpr std::size_t kMetaVersionAt = 22 + 4;
constexpr std::size_t kStretchDibAt = 60;
constexpr std::size_t kColourUsageAt = kStretchDibAt + 6 + 4;
constexpr std::size_t kDibAt = kStretchDibAt + 6 + 22;

void fixPlaceableChecksum(Bytes& b) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < 20; at += 2) sum ^= get16(b, at);
    set16(b, 20, sum);
}

zoddle::MetafileResult decode(const Bytes& b) { return zoddle::decodePlaceableMetafile(b); }

const Bytes& portraitFile() {
    static const Bytes file = readFile(kSourceDir / "assets/portrait.wmf");
    return file;
}

const zoddle::Bitmap& portrait() {
    static const zoddle::Bitmap bitmap = [] {
        const zoddle::MetafileResult r = decode(portraitFile());
        EXPECT_TRUE(r.bitmap) << r.error;
        return r.bitmap.value_or(zoddle::Bitmap{});
    }();
    return bitmap;
}

std::uint32_t pixel(const zoddle::Bitmap& b, int x, int y) {
    return b.argb.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x));
}

TEST(Portrait, DecodesAt86x61WithTheColoursDrawnOnPurpose) {
    // Sanity of the offsets the other tests patch.
    ASSERT_EQ(get16(portraitFile(), kStretchDibAt + 4), 0x0F43u) << "the bitmap record moved";
    ASSERT_EQ(get32(portraitFile(), kDibAt), 40u);

    const zoddle::Bitmap& b = portrait();
    ASSERT_EQ(b.width, 86);
    ASSERT_EQ(b.height, 61);
    ASSERT_EQ(b.argb.size(), 86u * 61u);
    constexpr std::uint32_t background = 0xFFCEE2F0, jumper = 0xFF2E6E96, badge = 0xFFFAD63C;
    struct Probe {
        const char* what;
        int x, y;
        std::uint32_t argb;
    };
    // The badge sits on the viewer's right and the jumper at the bottom: a bitmap flipped either way
    // fails here, as does one read with the wrong row padding (86 pixels of 3 bytes leave 2 spare).
    const Probe probes[] = {
        {"top left background", 0, 0, background},        {"top right background", 85, 0, background},
        {"bottom left background", 0, 60, background},     {"bottom right background", 85, 60, background},
        {"jumper at the bottom middle", 43, 60, jumper},   {"badge on the viewer's right", 58, 54, badge},
        {"plain jumper where a mirrored badge would be", 27, 54, jumper},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(pixel(b, p.x, p.y), p.argb) << p.what << " at " << p.x << "," << p.y;
}

TEST(Portrait, OtherValidLayoutsDecodeToTheSamePixels) {
    for (const char* name : {"valid_portrait.wmf", "valid_top_down.wmf", "valid_32_bit.wmf",
                             "valid_after_bitmapless_dib_stretch_blt.wmf"}) {
        SCOPED_TRACE(name);
        const zoddle::MetafileResult r = decode(readFile(kSourceDir / "tests/data/metafile" / name));
        ASSERT_TRUE(r.bitmap) << r.error;
        EXPECT_TRUE(r.error.empty());
        EXPECT_EQ(r.bitmap->width, portrait().width);
        EXPECT_EQ(r.bitmap->height, portrait().height);
        EXPECT_TRUE(r.bitmap->argb == portrait().argb);
    }
}

void expectBroken(const zoddle::MetafileResult& r, const std::string& expected) {
    EXPECT_FALSE(r.bitmap);
    EXPECT_NE(r.error.find(expected), std::string::npos) << "error was: \"" << r.error << "\"";
}

TEST(BrokenMetafile, CorpusFilesAreRejectedWithTheirFault) {
    struct Case {
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        {"truncated_placeable_header.wmf", "placeable header truncated: 12 bytes"},
        {"truncated_metafile_header.wmf", "metafile header truncated"},
        {"bad_key.wmf", "not a placeable metafile"},
        {"bad_checksum.wmf", "checksum"},
        {"empty_bounding_box.wmf", "bounding box 0,0 to 0,915 is empty"},
        {"metafile_size_past_end.wmf", "metafile truncated"},
        {"record_size_zero.wmf", "record 0x020B at byte 40: size 0 words is below the minimum"},
        {"record_past_end.wmf", "record 0x0F43 at byte 60: size 16128 bytes runs past the end"},
        {"record_over_header_maximum.wmf", "exceeds the header's largest record"},
        {"unknown_record.wmf", "record 0x0999 at byte 50: unknown record function"},
        {"pixels_missing.wmf", "86 x 61 pixels at 24 bits need 15900 bytes but the record holds 14900"},
        {"zero_width.wmf", "width 0 is outside"},
        {"negative_width.wmf", "width -86 is outside"},
        {"huge_width.wmf", "width 1000000 is outside"},
        {"zero_height.wmf", "height 0 is outside"},
        {"most_negative_height.wmf", "height -2147483648 is outside"},
        {"huge_height.wmf", "height 70000 is outside"},
        {"bit_count_16.wmf", "bit count 16 is not supported"},
        {"bit_count_8.wmf", "bit count 8 is not supported"},
        {"compressed_rle8.wmf", "compression 1 is not supported"},
        {"missing_eof.wmf", "no META_EOF record"},
        {"no_bitmap.wmf", "draws no bitmap"},
        // A byte or a word short of what a check needs, where the buffer ends: a check loosened by a few
        // bytes lets these through, and reads past the end.
        {"placeable_header_one_byte_short.wmf", "placeable header truncated: 21 bytes, needs 22"},
        {"metafile_header_one_byte_short.wmf", "metafile header truncated: 17 bytes after the placeable header, needs 18"},
        {"record_header_two_bytes_short.wmf", "no META_EOF record: the records end at byte 15988"},
        {"bitmap_last_record_two_bytes_past_end.wmf",
         "record 0x0F43 at byte 60: size 15930 bytes runs past the end of the metafile (15928 bytes left)"},
        {"bitmap_last_two_bytes_short.wmf", "86 x 61 pixels at 24 bits need 15900 bytes but the record holds 15898"},
        {"bitmap_last_32_bit_two_bytes_short.wmf",
         "86 x 61 pixels at 32 bits need 21024 bytes but the record holds 21022"},
        {"bitmap_last_header_two_bytes_short.wmf", "bitmap at byte 88: header needs 40 bytes but the record holds 38"},
        // Each bitmap record a word short of its fixed parameters, counted past its 6-byte header.
        {"stretch_dib_parameters_two_bytes_short.wmf", "record 0x0F43 at byte 40: 26 bytes are too few for its parameters"},
        {"dib_stretch_blt_parameters_two_bytes_short.wmf",
         "record 0x0B41 at byte 40: 24 bytes are too few for its parameters"},
        {"set_dib_to_dev_parameters_two_bytes_short.wmf",
         "record 0x0D33 at byte 40: 22 bytes are too few for its parameters"},
        {"stretch_dib_parameters_only.wmf", "bitmap at byte 68: header needs 40 bytes but the record holds 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        expectBroken(decode(readFile(kSourceDir / "tests/data/metafile" / c.file)), c.error);
    }
}

TEST(BrokenMetafile, DamagedFieldsAreRejectedWithoutWrappingArithmetic) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* error;
    };
    const Case cases[] = {
        // Sizes that come out small, or right, when doubled or multiplied in 32 bits.
        {"metafile size 2^31 + the true size", [](Bytes& b) { set32(b, kMetaSizeAt, 0x80000000u + get32(b, kMetaSizeAt)); },
         "metafile truncated"},
        {"record size 2^31 + 1 words", [](Bytes& b) { set32(b, kStretchDibAt, 0x80000001u); }, "runs past the end"},
        {"colour table of 2^30 entries", [](Bytes& b) { set32(b, kDibAt + 32, 0x40000000u); }, "but the record holds"},
        {"bitmap header size near 2^32", [](Bytes& b) { set32(b, kDibAt, 0xFFFFFFF0u); }, "header size 4294967280"},
        {"bitmap header size below its minimum", [](Bytes& b) { set32(b, kDibAt, 12); }, "header size 12"},
        // A top-down bitmap one row taller than its pixels.
        {"top-down height -62", [](Bytes& b) { set32(b, kDibAt + 8, static_cast<std::uint32_t>(-62)); },
         "86 x 62 pixels at 24 bits need"},
        {"two planes", [](Bytes& b) { set16(b, kDibAt + 12, 2); }, "plane count 2"},
        {"palette colour usage", [](Bytes& b) { set16(b, kColourUsageAt, 1); }, "colour usage 1"},
        {"metafile header of 8 words", [](Bytes& b) { set16(b, kMetaHeaderWordsAt, 8); }, "header size 8 words"},
        {"metafile version 0x0200", [](Bytes& b) { set16(b, kMetaVersionAt, 0x0200); }, "version 0x0200"},
        {"metafile type 3", [](Bytes& b) { set16(b, 22, 3); }, "metafile type 3"},
        {"metafile size smaller than its header", [](Bytes& b) { set32(b, kMetaSizeAt, 4); }, "smaller than its header"},
        {"zero units per inch", [](Bytes& b) { set16(b, 14, 0); fixPlaceableChecksum(b); }, "0 units per inch"},
        {"the bitmap drawn twice",
         [](Bytes& b) {
             const std::uint32_t words = get32(b, kStretchDibAt);
             const Bytes record(b.begin() + kStretchDibAt, b.begin() + kStretchDibAt + words * 2);
             b.insert(b.begin() + kStretchDibAt, record.begin(), record.end());
             set32(b, kMetaSizeAt, get32(b, kMetaSizeAt) + words);
         },
         "a second bitmap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = portraitFile();
        c.damage(damaged);
        expectBroken(decode(damaged), c.error);
    }
}

TEST(BrokenMetafile, EveryTruncationFailsCleanly) {
    const Bytes& whole = portraitFile();
    // Each cut is copied to a buffer of its own length, so that a memory checker sees any read past it.
    // As cut off, the metafile header still claims the whole file.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const auto r = decode(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
        ASSERT_FALSE(r.bitmap) << "cut at " << n;
        ASSERT_FALSE(r.error.empty()) << "cut at " << n;
    }
    // With the header's size made to agree with the cut, so that the record walk meets the cut itself:
    // it may only fail, or (never for a real cut) give the very same picture.
    Bytes patched = whole;
    for (std::size_t n = 40; n <= whole.size(); ++n) {
        set32(patched, kMetaSizeAt, static_cast<std::uint32_t>((n - 22) / 2));
        const auto r = decode(Bytes(patched.begin(), patched.begin() + static_cast<std::ptrdiff_t>(n)));
        if (r.bitmap) {
            ASSERT_TRUE(r.bitmap->argb == portrait().argb) << "cut at " << n;
            ASSERT_EQ(n, whole.size()) << "a cut file decoded";
        } else {
            ASSERT_FALSE(r.error.empty()) << "cut at " << n;
        }
    }
}

// The icons: one 32 x 32 image each, 8 bits per pixel with a 256-colour palette and a 1-bit mask.
struct Icon {
    std::array<std::uint32_t, 256> palette{};  // 0x00RRGGBB
    std::vector<std::uint8_t> index;           // top row first
    std::vector<bool> transparent;             // top row first
};

Icon readIcon(const Bytes& b, const std::string& name) {
    SCOPED_TRACE(name);
    Icon icon;
    EXPECT_GE(b.size(), 22u + 40u);
    if (b.size() < 22 + 40) return icon;
    EXPECT_EQ(get16(b, 0), 0u);  // reserved
    EXPECT_EQ(get16(b, 2), 1u);  // icon, not cursor
    EXPECT_EQ(get16(b, 4), 1u);  // one image
    EXPECT_EQ(b[6], 32);         // width
    EXPECT_EQ(b[7], 32);         // height
    EXPECT_EQ(b[8], 0);          // 0: 256 colours
    EXPECT_EQ(get16(b, 12), 8u);
    constexpr std::uint32_t imageBytes = 40 + 256 * 4 + 32 * 32 + 32 * 4;
    EXPECT_EQ(get32(b, 14), imageBytes);
    const std::uint32_t at = get32(b, 18);
    EXPECT_EQ(b.size(), std::size_t{at} + imageBytes);
    if (b.size() != std::size_t{at} + imageBytes) return icon;

    EXPECT_EQ(get32(b, at), 40u);            // BITMAPINFOHEADER
    EXPECT_EQ(get32(b, at + 4), 32u);        // width
    EXPECT_EQ(get32(b, at + 8), 64u);        // colour rows and mask rows together
    EXPECT_EQ(get16(b, at + 12), 1u);        // planes
    EXPECT_EQ(get16(b, at + 14), 8u);        // bits per pixel
    EXPECT_EQ(get32(b, at + 16), 0u);        // BI_RGB
    const std::uint32_t colours = get32(b, at + 32);
    EXPECT_TRUE(colours == 0 || colours == 256) << colours;
    for (std::size_t i = 0; i < 256; ++i)
        icon.palette[i] = get32(b, at + 40 + i * 4) & 0xFFFFFF;
    const std::size_t pixelsAt = at + 40 + 256 * 4, maskAt = pixelsAt + 32 * 32;
    for (int y = 0; y < 32; ++y) {
        const std::size_t row = static_cast<std::size_t>(31 - y);  // stored bottom-up
        for (int x = 0; x < 32; ++x) {
            icon.index.push_back(b[pixelsAt + row * 32 + static_cast<std::size_t>(x)]);
            icon.transparent.push_back((b[maskAt + row * 4 + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1);
        }
    }
    return icon;
}

TEST(Icons, AreOneGlyphIn32x32With256ColoursAndAMask) {
    const char* names[] = {"app_icon.ico", "corner_icon.ico", "prize_icon_yellow.ico", "prize_icon_green.ico",
                           "prize_icon_orange.ico"};
    std::vector<Icon> icons;
    for (const char* name : names) icons.push_back(readIcon(readFile(kSourceDir / "assets" / name), name));

    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const Icon& icon = icons[i];
        ASSERT_EQ(icon.index.size(), 32u * 32u);
        EXPECT_TRUE(icon.transparent[0]) << "top left corner";
        EXPECT_TRUE(icon.transparent[31 * 32]) << "bottom left corner";
        EXPECT_FALSE(icon.transparent[16 * 32 + 16]) << "centre";
        // Where the mask lets the screen through, the colour must be black, or the screen shows
        // inverted through the background.
        for (std::size_t p = 0; p < icon.index.size(); ++p) {
            if (icon.transparent[p]) {
                ASSERT_EQ(icon.palette[icon.index[p]], 0u) << "pixel " << p;
            }
        }
        // The same outline in every scheme, in different colours.
        EXPECT_EQ(icon.transparent, icons[0].transparent);
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(icon.palette, icons[j].palette) << "same colours as " << names[j];
    }
}

// The program's icon on Windows holds the AppIcon itself, byte for byte and first, and after it one
// 16 x 16 image of 256 colours with its mask, drawn for that size: the same outline scaled down would
// not be drawn for it, so only its size and format are checked here.
TEST(Icons, TheWindowsProgramIconIsTheAppIconAndA16PixelImage) {
    const Bytes app = readFile(kSourceDir / "assets" / "app_icon.ico");
    const Bytes program = readFile(kSourceDir / "assets" / "program_icon.ico");
    ASSERT_GE(app.size(), 22u);
    ASSERT_GE(program.size(), 6u + 2 * 16u);
    ASSERT_EQ(get16(program, 4), 2u) << "images";
    struct Entry {
        unsigned width, height, colours, bits;
        std::uint32_t bytes, at;
    };
    auto entry = [&](const Bytes& b, std::size_t i) {
        const std::size_t e = 6 + 16 * i;
        return Entry{b[e], b[e + 1], b[e + 2], get16(b, e + 6), get32(b, e + 8), get32(b, e + 12)};
    };
    const Entry big = entry(program, 0), small = entry(program, 1), appImage = entry(app, 0);
    EXPECT_EQ(big.width, 32u);
    ASSERT_EQ(big.bytes, appImage.bytes);
    ASSERT_LE(std::size_t{big.at} + big.bytes, program.size());
    EXPECT_TRUE(std::equal(program.begin() + big.at, program.begin() + big.at + big.bytes, app.begin() + appImage.at))
        << "the 32 x 32 image differs from app_icon.ico";

    EXPECT_EQ(small.width, 16u);
    EXPECT_EQ(small.height, 16u);
    EXPECT_EQ(small.colours, 0u);  // 256
    EXPECT_EQ(small.bits, 8u);
    constexpr std::uint32_t smallBytes = 40 + 256 * 4 + 16 * 16 + 16 * 4;
    ASSERT_EQ(small.bytes, smallBytes);
    ASSERT_EQ(std::size_t{small.at} + small.bytes, program.size());
    EXPECT_EQ(get32(program, small.at + 4), 16u);   // width
    EXPECT_EQ(get32(program, small.at + 8), 32u);   // colour rows and mask rows
    EXPECT_EQ(get16(program, small.at + 14), 8u);   // bits per pixel
    // Corners see through, the middle does not (mask rows bottom-up, 4 bytes each, 1 = transparent).
    const std::size_t mask = small.at + 40 + 256 * 4 + 16 * 16;
    EXPECT_TRUE(program[mask] & 0x80) << "bottom left corner";
    EXPECT_TRUE(program[mask + 15 * 4] & 0x80) << "top left corner";
    EXPECT_FALSE(program[mask + 8 * 4 + 1] & 0x80) << "centre";
}

}  // namespace
