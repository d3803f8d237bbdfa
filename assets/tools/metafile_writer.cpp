#include "assets/tools/metafile_writer.h"

#include "assets/tools/portrait.h"

namespace zoddle::draw {
namespace {

// Size on screen: the placeable header's bounding box is 0,0 to 1290,915 in units of 1/1440 inch
// (inch = 1440, i.e. twips). 1290 / 1440 inch at 96 dots per inch is 1290 / 15 = 86 pixels, and
// 915 / 15 = 61 pixels: exactly the bitmap, shown one to one. The records use the same twips as
// logical units (window origin 0,0, extent 1290 x 915) and stretch the 86 x 61 bitmap over that whole
// window, so a player that maps the window onto the bounding box, or onto any rectangle it is given,
// draws the bitmap filling it.

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr int kTwipsPerPixel = 15;  // 1440 twips per inch / 96 pixels per inch
constexpr std::uint32_t kSrcCopy = 0x00CC0020u;
constexpr std::uint32_t kMetaSetWindowOrg = 0x020B, kMetaSetWindowExt = 0x020C, kMetaStretchDib = 0x0F43,
                        kMetaEof = 0x0000;

}  // namespace

void writePlaceableChecksum(Bytes& file) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < 20; at += 2) sum ^= peek16(file, at);
    poke16(file, 20, sum);
}

Bytes metafile(std::int16_t right, std::int16_t bottom, std::uint32_t inch, const std::vector<Record>& records) {
    Bytes body;
    std::uint32_t maxRecordWords = 3;
    for (const Record& r : records) {
        const std::uint32_t words = static_cast<std::uint32_t>((6 + r.parameters.size()) / 2);
        maxRecordWords = std::max(maxRecordWords, words);
        put32(body, words);
        put16(body, r.function);
        body.insert(body.end(), r.parameters.begin(), r.parameters.end());
    }
    put32(body, 3);
    put16(body, kMetaEof);

    Bytes file;
    put32(file, kPlaceableKey);
    put16(file, 0);  // handle, always 0 in a file
    put16(file, 0);  // bounding box left, top, right, bottom
    put16(file, 0);
    put16(file, static_cast<std::uint16_t>(right));
    put16(file, static_cast<std::uint16_t>(bottom));
    put16(file, inch);
    put32(file, 0);  // reserved
    put16(file, 0);  // checksum, filled in below
    writePlaceableChecksum(file);

    put16(file, 1);       // mtType: in memory (the usual value, also for files on disk)
    put16(file, 9);       // mtHeaderSize in words
    put16(file, 0x0300);  // mtVersion
    put32(file, static_cast<std::uint32_t>((18 + body.size()) / 2));  // mtSize in words
    put16(file, 0);       // mtNoObjects
    put32(file, maxRecordWords);
    put16(file, 0);       // mtNoParameters
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Bytes portraitMetafile(int bitCount, bool topDown) {
    const std::int16_t right = kPortraitWidth * kTwipsPerPixel, bottom = kPortraitHeight * kTwipsPerPixel;
    Record org{kMetaSetWindowOrg, {}};
    put16(org.parameters, 0);  // y, then x
    put16(org.parameters, 0);
    Record ext{kMetaSetWindowExt, {}};
    put16(ext.parameters, static_cast<std::uint16_t>(bottom));  // height, then width
    put16(ext.parameters, static_cast<std::uint16_t>(right));

    Record dib{kMetaStretchDib, {}};
    Bytes& p = dib.parameters;
    put32(p, kSrcCopy);
    put16(p, 0);  // DIB_RGB_COLORS
    put16(p, kPortraitHeight);  // source height, width, y, x
    put16(p, kPortraitWidth);
    put16(p, 0);
    put16(p, 0);
    put16(p, static_cast<std::uint16_t>(bottom));  // destination height, width, y, x
    put16(p, static_cast<std::uint16_t>(right));
    put16(p, 0);
    put16(p, 0);
    const Bytes pixels = portraitPixels(bitCount, topDown);
    put32(p, 40);
    put32(p, kPortraitWidth);
    put32(p, static_cast<std::uint32_t>(topDown ? -kPortraitHeight : kPortraitHeight));
    put16(p, 1);
    put16(p, static_cast<std::uint32_t>(bitCount));
    put32(p, 0);  // BI_RGB
    put32(p, static_cast<std::uint32_t>(pixels.size()));
    put32(p, 3780);  // 96 dpi in pixels per metre
    put32(p, 3780);
    put32(p, 0);
    put32(p, 0);
    p.insert(p.end(), pixels.begin(), pixels.end());
    return metafile(right, bottom, 1440, {org, ext, dib});
}

}  // namespace zoddle::draw
