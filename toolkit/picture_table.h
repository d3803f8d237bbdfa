// The pictures stored with the program, as the code reads them: the rows of toolkit/pictures.def, which
// the Windows resource script and the build read too. Plain data, for every backend.
#pragma once

#include <array>
#include <string_view>

#include "toolkit/window_description.h"

namespace zoddle {

struct PictureRow {
    Picture picture;
    bool icon;                     // an icon file of one 32 x 32 image; otherwise the portrait metafile
    std::string_view file;         // what every build shows, from the repository root
    std::string_view windowsFile;  // what the Windows resource holds
    int resourceId;                // its number among the Windows resources
    std::string_view name;         // what a screen reader speaks for a picture box showing it
};

inline constexpr std::array kPictureRows{
#define ZODDLE_PICTURE(picture, kind, file, windowsFile, resourceId, name) \
    PictureRow{Picture::picture, std::string_view(#kind) == "ICON", file, windowsFile, resourceId, name},
#include "toolkit/pictures.def"
#undef ZODDLE_PICTURE
};

// The row of a picture; nullptr for Picture::None.
constexpr const PictureRow* pictureRow(Picture picture) {
    for (const PictureRow& row : kPictureRows)
        if (row.picture == picture) return &row;
    return nullptr;
}

// The rows are numbered as the pictures are, after None.
static_assert([] {
    for (std::size_t i = 0; i < kPictureRows.size(); ++i)
        if (static_cast<std::size_t>(kPictureRows[i].picture) != i + 1) return false;
    return true;
}());

// What each picture shows, in a few words: the name a screen reader speaks for a picture box.
constexpr std::string_view pictureName(Picture picture) {
    const PictureRow* row = pictureRow(picture);
    return row != nullptr ? row->name : "Border";  // the blank white bars that frame the prize
}

}  // namespace zoddle
