// Draws every picture the program ships: the logo glyph as five 32 x 32, 256-colour icons, and the
// portrait as a placeable metafile holding one 86 x 61 true-colour bitmap. It also writes a corpus of
// deliberately broken metafiles for the decoder's tests. The standard library, and the tree's PNG writer
// for the desktop icons; the output is the same on every run.
//
//   zoddle_draw_pictures OUTDIR               icons and portrait.wmf into OUTDIR (normally assets/)
//   zoddle_draw_pictures --broken DIR         the decoder's test corpus into DIR (tests/data/metafile/)
//   zoddle_draw_pictures --check ASSETS DIR   exit status 1 if the files there differ from what we draw
//   zoddle_draw_pictures --desktop-icons APP_ICON.ico DIR
//                                             the desktop's icons: logo_<size>.png (16 to 256; 32 is the
//                                             AppIcon file converted) and logo.svg into DIR
//   zoddle_draw_pictures --png ICON.ico... DIR
//                                             each icon file converted, pixel for pixel, to NAME.png in DIR
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "assets/tools/corpus.h"
#include "assets/tools/icon_file.h"
#include "assets/tools/logo.h"
#include "assets/tools/metafile_writer.h"
#include "assets/tools/named_files.h"
#include "assets/tools/png_icons.h"
#include "toolkit/picture_table.h"

using namespace zoddle::draw;
using zoddle::pictureRow;

namespace {

// A file's name without its folder.
std::string nameOf(std::string_view path) { return std::string(path.substr(path.rfind('/') + 1)); }

// What the program ships, as stored in assets/, under the names the table of pictures gives them.
std::vector<NamedFile> pictures() {
    std::vector<NamedFile> out;
    for (const Scheme& s : kSchemes) out.push_back({nameOf(pictureRow(s.picture)->file), iconFile(32, drawGlyph(32, s))});
    // The program's own icon on Windows: the AppIcon, and first, so whoever takes the first image gets
    // it, then the glyph drawn for 16 pixels.
    out.push_back({nameOf(pictureRow(Picture::AppIcon)->windowsFile),
                   iconFile({{32, drawGlyph(32, kSchemes[0])}, {16, drawGlyph(16, kSchemes[0], kSmallGlyph)}})});
    out.push_back({nameOf(pictureRow(Picture::PortraitPicture)->file), portraitMetafile()});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0][0] != '-') return writeAll(args[0], pictures()) ? 0 : 1;
    if (args.size() == 2 && args[0] == "--broken") return writeAll(args[1], corpus()) ? 0 : 1;
    if (args.size() == 3 && args[0] == "--desktop-icons") return writeDesktopIcons(args[1], args[2]) ? 0 : 1;
    if (args.size() >= 3 && args[0] == "--png")
        return writePngIcons({args.begin() + 1, args.end() - 1}, args.back()) ? 0 : 1;
    if (args.size() == 3 && args[0] == "--check") {
        const bool assets = matchAll(args[1], pictures());
        const bool broken = matchAll(args[2], corpus());
        return assets && broken ? 0 : 1;
    }
    std::cerr << "usage: zoddle_draw_pictures OUTDIR\n"
                 "       zoddle_draw_pictures --broken DIR\n"
                 "       zoddle_draw_pictures --check ASSETS_DIR BROKEN_DIR\n"
                 "       zoddle_draw_pictures --desktop-icons APP_ICON.ico DIR\n"
                 "       zoddle_draw_pictures --png ICON.ico... DIR\n";
    return 2;
}
