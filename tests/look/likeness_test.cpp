// The three builds side by side: each window's client area as the screen showed it on the Qt build, the
// Win32 build and the browser build (the pictures tests/look/captures.cpp keeps), compared pixel by pixel
// for every pair of builds. Prints the share of identical pixels per window and pair, writes the pictures
// a person looks at into the output folder, and fails for any window and pair below kLeastIdenticalPercent
// (or below the least share of a known gap, kKnownGaps, each with its reason).
//
//   look_likeness_test CAPTURES OUTPUT
//     CAPTURES holds qt/, win32/ and web/, each with <window>.png and <window>.txt for every window.
//     OUTPUT receives <window>.png (the three captures side by side), <window>-<a>-<b>.png for each pair
//     (the two captures as aligned and the difference: identical pixels pale, differing ones red) and
//     likeness.txt (the table printed at the end).
//
// How two pictures are aligned and what share is counted: tests/look/likeness.h; the offset found is
// reported with the share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/tools/png_file.h"
#include "tests/driver/driver.h"
#include "tests/look/likeness.h"

namespace zoddle::testing {
namespace {

// The least share of identical pixels, in per cent, that every window has between every two builds.
constexpr double kLeastIdenticalPercent = 98.0;

// Where a build cannot be drawn alike, and why: the least share there instead.
struct KnownGap {
    std::string_view window, build;
    double leastPercent;
    std::string_view why;
};
constexpr KnownGap kKnownGaps[] = {
    // Wine's multi-line edit box guesses where a line breaks from the width of the rest of the paragraph
    // and then only moves left from its guess: it breaks one line of the Help text a word early, where
    // Windows, Qt and the browser fill each line as far as it fits. One line more, and a shorter thumb.
    {"Form3", "win32", 95.0, "Wine's edit box breaks a line of the Help text a word early"},
};

// The least share a window must reach between the two builds, and the reason where it is not the goal.
std::pair<double, std::string_view> leastFor(std::string_view window, std::string_view a, std::string_view b) {
    for (const KnownGap& gap : kKnownGaps)
        if (gap.window == window && (gap.build == a || gap.build == b)) return {gap.leastPercent, gap.why};
    return {kLeastIdenticalPercent, {}};
}

constexpr const char* kBuilds[] = {"qt", "win32", "web"};

std::string capturesFolder;
std::string outputFolder;

// One build's capture of a window and what it said about it.
struct Capture {
    Picture picture;
    std::string focused;
    std::string problem;  // why it cannot be used ("" when it can)
};

Capture readCapture(const std::string& build, std::string_view window) {
    const std::string base = capturesFolder + "/" + build + "/" + std::string(window);
    Capture capture;
    std::ifstream file(base + ".png", std::ios::binary);
    if (!file) {
        capture.problem = "no capture " + base + ".png";
        return capture;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const png::Decoded decoded = png::decode(bytes.data(), bytes.size());
    if (decoded.width == 0) {
        capture.problem = "unreadable capture " + base + ".png";
        return capture;
    }
    capture.picture.width = decoded.width;
    capture.picture.height = decoded.height;
    capture.picture.rgb.reserve(static_cast<std::size_t>(decoded.width) * decoded.height);
    for (std::size_t i = 0; i + 3 < decoded.rgba.size(); i += 4)
        capture.picture.rgb.push_back(unsigned{decoded.rgba[i]} << 16 | unsigned{decoded.rgba[i + 1]} << 8 |
                                      unsigned{decoded.rgba[i + 2]});
    std::ifstream about(base + ".txt");
    for (std::string line; std::getline(about, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("focused", 0) == 0) capture.focused = line.size() > 8 ? line.substr(8) : "";
    }
    return capture;
}

// Pictures laid next to each other on a dark grey sheet, a few pixels apart.
class Sheet {
public:
    Sheet(int width, int height) : width_(width), height_(height), rgb_(static_cast<std::size_t>(width) * height * 3, 0x40) {}
    void put(int x, int y, unsigned pixel) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        std::uint8_t* at = &rgb_[(static_cast<std::size_t>(y) * width_ + x) * 3];
        at[0] = static_cast<std::uint8_t>(pixel >> 16);
        at[1] = static_cast<std::uint8_t>(pixel >> 8);
        at[2] = static_cast<std::uint8_t>(pixel);
    }
    void place(const Picture& picture, int left, int top) {
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) put(left + x, top + y, picture.at(x, y));
    }
    bool write(const std::string& path) const { return png::write(path, width_, height_, 3, rgb_.data()); }

private:
    int width_, height_;
    std::vector<std::uint8_t> rgb_;
};

constexpr int kGap = 8;

// A pale copy of a pixel, for the identical parts of a difference picture.
unsigned pale(unsigned pixel) {
    auto channel = [&](int shift) { return (((pixel >> shift) & 0xFF) + 3 * 0xFF) / 4; };
    return channel(16) << 16 | channel(8) << 8 | channel(0);
}

// a, then b at the match's offset, then the difference in a's frame grown to hold both.
void writePairPicture(const std::string& path, const Picture& a, const Picture& b, const Match& match) {
    const int left = std::min(0, match.dx), top = std::min(0, match.dy);
    const int width = std::max(a.width, b.width + match.dx) - left;
    const int height = std::max(a.height, b.height + match.dy) - top;
    Sheet sheet(3 * width + 4 * kGap, height + 2 * kGap);
    sheet.place(a, kGap - left, kGap - top);
    sheet.place(b, 2 * kGap + width + match.dx - left, kGap + match.dy - top);
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const bool inA = a.inside(x, y), inB = b.inside(x - match.dx, y - match.dy);
            const bool same = inA && inB && a.at(x, y) == b.at(x - match.dx, y - match.dy);
            sheet.put(3 * kGap + 2 * width + x - left, kGap + y - top, same ? pale(a.at(x, y)) : 0xFF0000u);
        }
    EXPECT_TRUE(sheet.write(path)) << "cannot write " << path;
}

void writeSideBySide(const std::string& path, const std::vector<const Picture*>& pictures) {
    int width = kGap, height = 0;
    for (const Picture* picture : pictures) {
        width += picture->width + kGap;
        height = std::max(height, picture->height);
    }
    Sheet sheet(width, height + 2 * kGap);
    int left = kGap;
    for (const Picture* picture : pictures) {
        sheet.place(*picture, left, kGap);
        left += picture->width + kGap;
    }
    EXPECT_TRUE(sheet.write(path)) << "cannot write " << path;
}

// The figures of the run, for the table at its end.
struct Row {
    std::string window, pair;
    Match match;
    int widthA, heightA, widthB, heightB;
};
std::vector<Row>& rows() {
    static std::vector<Row> all;
    return all;
}

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

std::string table() {
    std::ostringstream out;
    char line[200];
    std::snprintf(line, sizeof line, "%-7s %-10s %9s %7s %9s %9s\n", "window", "pair", "identical", "offset", "size a",
                  "size b");
    out << line;
    for (const Row& row : rows()) {
        std::snprintf(line, sizeof line, "%-7s %-10s %8.2f%% %+3d,%+-3d %9s %9s\n", row.window.c_str(), row.pair.c_str(),
                      row.match.percent(), row.match.dx, row.match.dy, sizeText(row.widthA, row.heightA).c_str(),
                      sizeText(row.widthB, row.heightB).c_str());
        out << line;
    }
    out << "least share of identical pixels: " << kLeastIdenticalPercent << "%\n";
    return out.str();
}

class Likeness : public ::testing::TestWithParam<std::string_view> {};

TEST_P(Likeness, EveryPairOfBuildsDrawsTheWindowAlike) {
    const std::string window(GetParam());
    std::map<std::string, Capture> captures;
    for (const char* build : kBuilds) {
        captures[build] = readCapture(build, window);
        ASSERT_EQ(captures[build].problem, "") << build;
    }
    writeSideBySide(outputFolder + "/" + window + ".png",
                    {&captures["qt"].picture, &captures["win32"].picture, &captures["web"].picture});
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            const Capture& a = captures[kBuilds[i]];
            const Capture& b = captures[kBuilds[j]];
            const std::string pair = std::string(kBuilds[i]) + "-" + kBuilds[j];
            const Match match = bestMatch(a.picture, b.picture);
            rows().push_back({window, pair, match, a.picture.width, a.picture.height, b.picture.width, b.picture.height});
            writePairPicture(outputFolder + "/" + window + "-" + pair + ".png", a.picture, b.picture, match);
            // Compared in the same state: the same control with the focus.
            EXPECT_EQ(a.focused, b.focused) << window << ": the focus differs between " << pair << ": " << a.focused << " and " << b.focused;
            const auto [least, why] = leastFor(window, kBuilds[i], kBuilds[j]);
            if (!why.empty())
                std::printf("%s %s: at least %.0f%% here, not %.0f%%: %.*s\n", window.c_str(), pair.c_str(), least,
                            kLeastIdenticalPercent, static_cast<int>(why.size()), why.data());
            EXPECT_GE(match.percent(), least)
                << window << " " << pair << ": " << match.identical << " of " << match.compared
                << " pixels identical at the offset " << match.dx << "," << match.dy << " (see " << outputFolder << "/"
                << window << "-" << pair << ".png)";
        }
}

INSTANTIATE_TEST_SUITE_P(Windows, Likeness, ::testing::ValuesIn(kAllWindows),
                         [](const ::testing::TestParamInfo<std::string_view>& info) { return std::string(info.param); });

// The table once every window is done, printed and kept beside the pictures.
class Table : public ::testing::Environment {
public:
    void TearDown() override {
        const std::string text = table();
        std::printf("\n%s", text.c_str());
        std::ofstream(outputFolder + "/likeness.txt") << text;
    }
};

}  // namespace
}  // namespace zoddle::testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CAPTURES OUTPUT\n", argv[0]);
        return 2;
    }
    zoddle::testing::capturesFolder = argv[1];
    zoddle::testing::outputFolder = argv[2];
    std::filesystem::create_directories(zoddle::testing::outputFolder);
    ::testing::AddGlobalTestEnvironment(new zoddle::testing::Table);
    return RUN_ALL_TESTS();
}
