#include "toolkit/win32/pictures.h"

#include <array>
#include <cstdio>
#include <optional>
#include <span>

#include "toolkit/placeable_metafile.h"
#include "toolkit/picture_table.h"
#include "toolkit/win32/application.h"

namespace zoddle::win32 {
namespace {

constexpr std::size_t kPictureCount = static_cast<std::size_t>(Picture::PortraitPicture) + 1;

int iconResourceFor(Picture picture) {
    const PictureRow* row = pictureRow(picture);
    return row != nullptr && row->icon ? row->resourceId : 0;
}

HICON loadIcon(Picture picture, int size) {
    const int resource = iconResourceFor(picture);
    if (resource == 0) return nullptr;
    return static_cast<HICON>(
        LoadImageW(instance(), MAKEINTRESOURCEW(resource), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// Windows plays metafiles too, but the portrait goes through the same decoder as on every other build,
// so that it looks the same everywhere.
struct DecodedPortrait {
    BITMAPINFO info{};
    Bitmap bitmap;
};

std::optional<DecodedPortrait> decodePortrait() {
    const int resource = pictureRow(Picture::PortraitPicture)->resourceId;
    HRSRC found = FindResourceW(instance(), MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found != nullptr ? LoadResource(instance(), found) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) {
        std::fputs("zoddle: the portrait resource is missing\n", stderr);
        return std::nullopt;
    }
    const MetafileResult result = decodePlaceableMetafile(
        std::span(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(SizeofResource(instance(), found))));
    if (!result.bitmap) {
        std::fputs(("zoddle: portrait: " + result.error + "\n").c_str(), stderr);
        return std::nullopt;
    }
    DecodedPortrait portrait;
    portrait.bitmap = *result.bitmap;
    BITMAPINFOHEADER& header = portrait.info.bmiHeader;
    header.biSize = sizeof header;
    header.biWidth = portrait.bitmap.width;
    header.biHeight = -portrait.bitmap.height;  // top row first, as decoded
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    return portrait;
}

const std::optional<DecodedPortrait>& portrait() {
    static const std::optional<DecodedPortrait> decoded = decodePortrait();
    return decoded;
}

}  // namespace

HICON iconFor(Picture picture) {
    static std::array<HICON, kPictureCount> icons{};
    static std::array<bool, kPictureCount> loaded{};
    const auto index = static_cast<std::size_t>(picture);
    if (!loaded[index]) {
        loaded[index] = true;
        icons[index] = loadIcon(picture, 32);
    }
    return icons[index];
}

HICON smallIconFor(Picture picture) {
    static std::array<HICON, kPictureCount> icons{};
    static std::array<bool, kPictureCount> loaded{};
    const auto index = static_cast<std::size_t>(picture);
    if (!loaded[index]) {
        loaded[index] = true;
        icons[index] = loadIcon(picture, GetSystemMetrics(SM_CXSMICON));
    }
    return icons[index];
}

namespace {

// An icon's two halves, kept for blowing it up: the AND mask (set where the icon is transparent) and the
// colours (black there).
struct IconParts {
    HBITMAP mask = nullptr;
    HBITMAP colour = nullptr;
};

const IconParts& partsOf(Picture picture) {
    static std::array<IconParts, kPictureCount> parts{};
    static std::array<bool, kPictureCount> taken{};
    const auto index = static_cast<std::size_t>(picture);
    if (!taken[index]) {
        taken[index] = true;
        ICONINFO info{};
        if (HICON icon = iconFor(picture); icon != nullptr && GetIconInfo(icon, &info))
            parts[index] = {info.hbmMask, info.hbmColor};
    }
    return parts[index];
}

// One bitmap stretched onto the DC, each source pixel to a block of whole device pixels.
void blowUp(HDC dc, int x, int y, int size, HBITMAP bitmap, int bitmapSize, DWORD operation) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    StretchBlt(dc, x, y, size, size, source, 0, 0, bitmapSize, bitmapSize, operation);
    SelectObject(source, old);
    DeleteDC(source);
}

}  // namespace

void drawPicture(HDC dc, Picture picture, int x, int y, UINT dpi) {
    const int saved = SaveDC(dc);
    SetStretchBltMode(dc, COLORONCOLOR);  // nearest pixel: no blending of neighbours
    if (picture == Picture::PortraitPicture) {
        if (const auto& decoded = portrait()) {
            const Bitmap& bitmap = decoded->bitmap;
            StretchDIBits(dc, x, y, MulDiv(bitmap.width, static_cast<int>(dpi), 96),
                          MulDiv(bitmap.height, static_cast<int>(dpi), 96), 0, 0, bitmap.width, bitmap.height,
                          bitmap.argb.data(), &decoded->info, DIB_RGB_COLORS, SRCCOPY);
        }
    } else if (HICON icon = iconFor(picture)) {
        const IconParts& parts = partsOf(picture);
        if (dpi == 96 || parts.mask == nullptr || parts.colour == nullptr) {
            DrawIconEx(dc, x, y, icon, 32, 32, 0, nullptr, DI_NORMAL);
        } else {
            // The classic way of drawing an icon, stretched: the mask keeps the background where the icon
            // is transparent and clears it elsewhere, the colours go over it.
            const int size = MulDiv(32, static_cast<int>(dpi), 96);
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            blowUp(dc, x, y, size, parts.mask, 32, SRCAND);
            blowUp(dc, x, y, size, parts.colour, 32, SRCINVERT);
        }
    }
    RestoreDC(dc, saved);
}

}  // namespace zoddle::win32
