// What each picture shows, in a few words: the name a screen reader speaks for a picture box. Plain data,
// for every backend.
#pragma once

#include <string_view>

#include "toolkit/window_description.h"

namespace zoddle {

constexpr std::string_view pictureName(Picture picture) {
    switch (picture) {
        case Picture::AppIcon: return "Zoddle logo";
        case Picture::CornerIcon: return "Zoddle logo, red";
        case Picture::PrizeIconYellow: return "Zoddle logo, yellow";
        case Picture::PrizeIconGreen: return "Zoddle logo, green";
        case Picture::PrizeIconOrange: return "Zoddle logo, orange";
        case Picture::PortraitPicture: return "Portrait of Ebrin Vosk";
        case Picture::None: break;
    }
    return "Border";  // the blank white bars that frame the prize
}

}  // namespace zoddle
