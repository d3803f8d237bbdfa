#include "toolkit/placeable_metafile.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>

namespace zoddle {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::size_t kPlaceableHeaderBytes = 22;
constexpr std::size_t kMetaHeaderBytes = 18;
constexpr std::uint16_t kMetaHeaderWords = 9;
constexpr std::size_t kRecordHeaderBytes = 6;  // size in words (32 bits) and function (16 bits)
constexpr std::uint32_t kMinRecordWords = 3;
constexpr std::size_t kInfoHeaderBytes = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint16_t kDibRgbColors = 0;

enum RecordFunction : std::uint16_t {
    kEof = 0x0000,
    kSetDibToDev = 0x0D33,
    kDibStretchBlt = 0x0B41,
    kStretchDib = 0x0F43,
};

// Every record function of the Windows metafile format. Records not drawing our bitmap are skipped; a
// function outside this list means the data is not a metafile we understand.
constexpr std::uint16_t kKnownFunctions[] = {
    0x0000, 0x001E, 0x0035, 0x0037, 0x00F7, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0x0108,
    0x0127, 0x012A, 0x012B, 0x012C, 0x012D, 0x012E, 0x0139, 0x0142, 0x0149, 0x01F0, 0x01F9, 0x0201,
    0x0209, 0x020A, 0x020B, 0x020C, 0x020D, 0x020E, 0x020F, 0x0211, 0x0213, 0x0214, 0x0220, 0x0228,
    0x0231, 0x0234, 0x02FA, 0x02FB, 0x02FC, 0x0324, 0x0325, 0x0410, 0x0412, 0x0415, 0x0416, 0x0418,
    0x0419, 0x041B, 0x041F, 0x0429, 0x0436, 0x0521, 0x0538, 0x0548, 0x061C, 0x061D, 0x0626, 0x06FF,
    0x0817, 0x081A, 0x0830, 0x0922, 0x0940, 0x0A32, 0x0B23, 0x0B41, 0x0D33, 0x0F43,
};

// Callers check the range first; these only assemble bytes.
std::uint16_t u16(Bytes d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}
std::uint32_t u32(Bytes d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
           (static_cast<std::uint32_t>(d[at + 2]) << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}
std::int16_t s16(Bytes d, std::size_t at) { return static_cast<std::int16_t>(u16(d, at)); }
std::int32_t s32(Bytes d, std::size_t at) { return static_cast<std::int32_t>(u32(d, at)); }

// "0x" and the value in upper-case hexadecimal, at least `digits` digits long.
std::string hex(std::uint32_t value, int digits) {
    std::string text;
    do {
        text.insert(text.begin(), "0123456789ABCDEF"[value % 16]);
        value /= 16;
    } while (value != 0);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return "0x" + text;
}

std::string num(std::uint64_t value) { return std::to_string(value); }
std::string num(std::int64_t value) { return std::to_string(value); }

MetafileResult failure(std::string message) { return {std::nullopt, std::move(message)}; }

struct DibResult {
    std::optional<Bitmap> bitmap;
    std::string error;
};

// A packed DIB: BITMAPINFOHEADER (or a longer header), optional colour table, then the rows.
DibResult decodeDib(Bytes dib, std::size_t fileOffset) {
    const std::string where = "bitmap at byte " + num(std::uint64_t{fileOffset});
    auto fail = [&](const std::string& message) { return DibResult{std::nullopt, where + ": " + message}; };

    if (dib.size() < kInfoHeaderBytes)
        return fail("header needs " + num(std::uint64_t{kInfoHeaderBytes}) + " bytes but the record holds " +
                    num(std::uint64_t{dib.size()}));
    const std::uint32_t headerBytes = u32(dib, 0);
    if (headerBytes < kInfoHeaderBytes || headerBytes > dib.size())
        return fail("header size " + num(std::uint64_t{headerBytes}) + " is not between " +
                    num(std::uint64_t{kInfoHeaderBytes}) + " and the " + num(std::uint64_t{dib.size()}) +
                    " bytes the record holds");
    const std::int32_t width = s32(dib, 4);
    const std::int32_t height = s32(dib, 8);
    const std::uint16_t planes = u16(dib, 12);
    const std::uint16_t bitCount = u16(dib, 14);
    const std::uint32_t compression = u32(dib, 16);
    const std::uint32_t colorsUsed = u32(dib, 32);

    if (planes != 1) return fail("plane count " + num(std::uint64_t{planes}) + ", expected 1");
    if (bitCount != 24 && bitCount != 32)
        return fail("bit count " + num(std::uint64_t{bitCount}) + " is not supported (only 24 and 32)");
    if (compression != kBiRgb)
        return fail("compression " + num(std::uint64_t{compression}) + " is not supported (only BI_RGB, 0)");
    if (width <= 0 || width > kMaxMetafileBitmapSide)
        return fail("width " + num(std::int64_t{width}) + " is outside 1.." + num(std::int64_t{kMaxMetafileBitmapSide}));
    // A negative height marks a top-down bitmap; compare before negating so that INT32_MIN is safe.
    if (height == 0 || height < -kMaxMetafileBitmapSide || height > kMaxMetafileBitmapSide)
        return fail("height " + num(std::int64_t{height}) + " is outside 1.." +
                    num(std::int64_t{kMaxMetafileBitmapSide}) + " (negative for top-down)");
    const bool topDown = height < 0;
    const int rows = topDown ? -height : height;

    // All in 64 bits: colorsUsed * 4 alone may exceed 32 bits.
    const std::uint64_t bytesPerPixel = bitCount / 8;
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    const std::uint64_t tableBytes = static_cast<std::uint64_t>(colorsUsed) * 4;
    const std::uint64_t pixelStart = std::uint64_t{headerBytes} + tableBytes;
    const std::uint64_t needed = pixelStart + stride * static_cast<std::uint64_t>(rows);
    if (needed > dib.size())
        return fail(num(std::int64_t{width}) + " x " + num(std::int64_t{rows}) + " pixels at " +
                    num(std::uint64_t{bitCount}) + " bits need " + num(needed) + " bytes but the record holds " +
                    num(std::uint64_t{dib.size()}));

    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = rows;
    bitmap.argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const int stored = topDown ? row : rows - 1 - row;
        std::size_t at = static_cast<std::size_t>(pixelStart + stride * static_cast<std::uint64_t>(stored));
        std::uint32_t* out = bitmap.argb.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x, at += bytesPerPixel) {
            // Stored blue, green, red (and an unused fourth byte at 32 bits).
            out[x] = 0xFF000000u | (std::uint32_t{dib[at + 2]} << 16) | (std::uint32_t{dib[at + 1]} << 8) |
                     std::uint32_t{dib[at]};
        }
    }
    return {std::move(bitmap), {}};
}

}  // namespace

MetafileResult decodePlaceableMetafile(std::span<const std::uint8_t> data) {
    // Placeable header: key, handle, bounding box (left, top, right, bottom), units per inch, reserved,
    // checksum (the XOR of the ten 16-bit words before it).
    if (data.size() < kPlaceableHeaderBytes)
        return failure("placeable header truncated: " + num(std::uint64_t{data.size()}) + " bytes, needs " +
                       num(std::uint64_t{kPlaceableHeaderBytes}));
    const std::uint32_t key = u32(data, 0);
    if (key != kPlaceableKey)
        return failure("not a placeable metafile: key " + hex(key, 8) + ", expected " + hex(kPlaceableKey, 8));
    std::uint16_t checksum = 0;
    for (std::size_t at = 0; at < 20; at += 2) checksum ^= u16(data, at);
    if (checksum != u16(data, 20))
        return failure("placeable header checksum " + hex(u16(data, 20), 4) + " does not match " + hex(checksum, 4));
    const std::int16_t left = s16(data, 6), top = s16(data, 8), right = s16(data, 10), bottom = s16(data, 12);
    if (right <= left || bottom <= top)
        return failure("placeable header bounding box " + num(std::int64_t{left}) + "," + num(std::int64_t{top}) +
                       " to " + num(std::int64_t{right}) + "," + num(std::int64_t{bottom}) + " is empty");
    if (u16(data, 14) == 0) return failure("placeable header gives 0 units per inch");

    // Metafile header: type, header size in words, version, file size in words, object count, largest
    // record in words, parameter count (unused).
    const std::size_t metaStart = kPlaceableHeaderBytes;
    if (data.size() - metaStart < kMetaHeaderBytes)
        return failure("metafile header truncated: " + num(std::uint64_t{data.size() - metaStart}) +
                       " bytes after the placeable header, needs " + num(std::uint64_t{kMetaHeaderBytes}));
    const std::uint16_t type = u16(data, metaStart);
    const std::uint16_t headerWords = u16(data, metaStart + 2);
    const std::uint16_t version = u16(data, metaStart + 4);
    const std::uint32_t sizeWords = u32(data, metaStart + 6);
    const std::uint32_t maxRecordWords = u32(data, metaStart + 12);
    if (type != 1 && type != 2) return failure("metafile type " + num(std::uint64_t{type}) + ", expected 1 or 2");
    if (headerWords != kMetaHeaderWords)
        return failure("metafile header size " + num(std::uint64_t{headerWords}) + " words, expected 9");
    if (version != 0x0100 && version != 0x0300)
        return failure("metafile version " + hex(version, 4) + ", expected 0x0100 or 0x0300");
    const std::uint64_t metaBytes = std::uint64_t{sizeWords} * 2;
    if (metaBytes < kMetaHeaderBytes)
        return failure("metafile size " + num(std::uint64_t{sizeWords}) + " words is smaller than its header");
    if (metaBytes > data.size() - metaStart)
        return failure("metafile truncated: header gives " + num(metaBytes) + " bytes, file holds " +
                       num(std::uint64_t{data.size() - metaStart}) + " after the placeable header");
    const std::size_t end = metaStart + static_cast<std::size_t>(metaBytes);

    std::optional<Bitmap> bitmap;
    std::size_t at = metaStart + kMetaHeaderBytes;
    for (;;) {
        if (end - at < kRecordHeaderBytes)
            return failure("no META_EOF record: the records end at byte " + num(std::uint64_t{at}));
        const std::uint32_t words = u32(data, at);
        const std::uint16_t function = u16(data, at + 4);
        const std::string where = "record " + hex(function, 4) + " at byte " + num(std::uint64_t{at});
        if (words < kMinRecordWords)
            return failure(where + ": size " + num(std::uint64_t{words}) + " words is below the minimum of 3");
        const std::uint64_t bytes = std::uint64_t{words} * 2;
        if (bytes > end - at)
            return failure(where + ": size " + num(bytes) + " bytes runs past the end of the metafile (" +
                           num(std::uint64_t{end - at}) + " bytes left)");
        if (words > maxRecordWords)
            return failure(where + ": size " + num(std::uint64_t{words}) +
                           " words exceeds the header's largest record of " + num(std::uint64_t{maxRecordWords}));
        if (function == kEof) break;
        if (std::find(std::begin(kKnownFunctions), std::end(kKnownFunctions), function) == std::end(kKnownFunctions))
            return failure(where + ": unknown record function");

        const Bytes record = data.subspan(at, static_cast<std::size_t>(bytes));
        // Fixed parameters before the packed DIB, and where the colour usage word sits (if any).
        std::size_t fixedBytes = 0;
        std::optional<std::size_t> usageAt;
        if (function == kStretchDib) {
            fixedBytes = 22;  // raster op, colour usage, source h w y x, destination h w y x
            usageAt = kRecordHeaderBytes + 4;
        } else if (function == kDibStretchBlt) {
            // Raster op, then source and destination rectangles. The form without a bitmap has exactly
            // one reserved word more than those and draws nothing for us.
            fixedBytes = 20;
            if (bytes == kRecordHeaderBytes + 22) fixedBytes = 0;
        } else if (function == kSetDibToDev) {
            fixedBytes = 18;  // colour usage, scan count, start scan, source y x, h w, destination y x
            usageAt = kRecordHeaderBytes;
        }
        if (fixedBytes != 0) {
            if (record.size() < kRecordHeaderBytes + fixedBytes)
                return failure(where + ": " + num(std::uint64_t{record.size()}) +
                               " bytes are too few for its parameters");
            if (usageAt && u16(record, *usageAt) != kDibRgbColors)
                return failure(where + ": colour usage " + num(std::uint64_t{u16(record, *usageAt)}) +
                               " is not supported (only DIB_RGB_COLORS, 0)");
            if (bitmap) return failure(where + ": a second bitmap; the picture must draw exactly one");
            const std::size_t dibAt = kRecordHeaderBytes + fixedBytes;
            DibResult dib = decodeDib(record.subspan(dibAt), at + dibAt);
            if (!dib.bitmap) return failure(std::move(dib.error));
            bitmap = std::move(dib.bitmap);
        }
        at += static_cast<std::size_t>(bytes);
    }
    if (!bitmap) return failure("the metafile draws no bitmap");
    return {std::move(bitmap), {}};
}

}  // namespace zoddle
