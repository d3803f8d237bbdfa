// The long texts are stored byte for byte; these checks hold their shape, whatever their wording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/texts.h"

namespace zoddle {
namespace {

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 2;
    }
}

// Every CR is followed by LF and every LF follows a CR.
bool onlyCrLfLineEnds(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    }
    return true;
}

// Sentences are separated by two spaces: no full stop, question or exclamation mark is followed by a
// single space and a capital.
bool sentencesSeparatedByTwoSpaces(std::string_view text) {
    for (std::size_t i = 0; i + 2 < text.size(); ++i)
        if ((text[i] == '.' || text[i] == '?' || text[i] == '!') && text[i + 1] == ' ' && text[i + 2] != ' ' &&
            std::isupper(static_cast<unsigned char>(text[i + 2])))
            return false;
    return true;
}

TEST(HelpText, OneParagraphOf401CharactersEndingInCrLf) {
    EXPECT_EQ(kHelpText.size(), 401u);
    EXPECT_TRUE(kHelpText.ends_with("!!!\r\n"));
    EXPECT_EQ(kHelpText.find('\r'), kHelpText.size() - 2) << "more than one paragraph";
    EXPECT_TRUE(sentencesSeparatedByTwoSpaces(kHelpText));
    EXPECT_NE(kHelpText.find("five languages and one pseudo-language"), std::string_view::npos);
}

TEST(Disclaimer, OneParagraphOf387CharactersThatBreaksOffWithNeverMind) {
    EXPECT_EQ(kDisclaimerText.size(), 387u);
    EXPECT_TRUE(kDisclaimerText.starts_with(
        "You are using the most stupid, idiotic, most pointless piece of software ever written.  "));
    EXPECT_EQ(kDisclaimerText.find_first_of("\r\n"), std::string_view::npos);
    const auto brokenOff = kDisclaimerText.find("electronic or ");
    const auto neverMind = kDisclaimerText.find("never mind");
    ASSERT_NE(brokenOff, std::string_view::npos);
    ASSERT_NE(neverMind, std::string_view::npos);
    EXPECT_LT(brokenOff, neverMind);
    EXPECT_TRUE(sentencesSeparatedByTwoSpaces(kDisclaimerText));
    EXPECT_TRUE(kDisclaimerText.ends_with("remotely useful."));
}

TEST(ReadmeDocument, SixtyCrLfLinesOf2870CharactersTheLastEmpty) {
    EXPECT_EQ(kReadmeDocument.size(), 2870u);
    EXPECT_TRUE(onlyCrLfLineEnds(kReadmeDocument));
    const std::vector<std::string> lines = splitLines(kReadmeDocument);
    ASSERT_EQ(lines.size(), 60u);
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(lines[0], "**IMPORTANT INFORMATION**");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Zoddle v2.00");
    EXPECT_EQ(lines[3], "By Quobsoft");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[58], "This will be the last version of the Zoddle.");
    EXPECT_EQ(lines[57], "");
    EXPECT_TRUE(sentencesSeparatedByTwoSpaces(kReadmeDocument));
    int singleSpaceLines = 0;
    for (const std::string& line : lines) {
        singleSpaceLines += line == " " ? 1 : 0;
        EXPECT_LE(line.size(), 100u) << line;
    }
    EXPECT_EQ(singleSpaceLines, 1);
    EXPECT_NE(kReadmeDocument.find("TELL US!  THAT'S RIGHT!\r\n"), std::string_view::npos);
    EXPECT_NE(kReadmeDocument.find("\r\n-Quobsoft 5/29/98\r\n\r\n\r\nRevision History (In case you care):\r\n\r\n"),
              std::string_view::npos);
}

TEST(ReadmeDocument, RevisionHistoryHasEveryVersionInOrderWithItsTabAndStatus) {
    struct Entry {
        const char* version;  // what stands before the tab
        const char* status;
    };
    const Entry entries[] = {
        {"0.0001a", "Not released."}, {"1.00b", "Not released."},   {"1.01", "First version."},
        {"1.10b ", "Not released."},  {"1.50 ", "Not released."},   {"1.57", "Not released."},
        {"1.58", "Not released."},    {"1.70", "Not released."},    {"1.71", "Second version."},
        {"1.74", "Not released."},    {"1.75", "Third release."},   {"1.76", "Fourth release."},
        {"2.00", "This release."},
    };
    const std::vector<std::string> lines = splitLines(kReadmeDocument);
    const auto heading = std::find(lines.begin(), lines.end(), "Revision History (In case you care):");
    ASSERT_NE(heading, lines.end());
    std::size_t at = static_cast<std::size_t>(heading - lines.begin()) + 2;
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.version);
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at], std::string(entry.version) + "\t" + entry.status + lines[at].substr(
                                 std::string(entry.version).size() + 1 + std::string(entry.status).size()));
        ++at;
        while (at < lines.size() && lines[at].starts_with("\t")) ++at;  // continuation lines
    }
    EXPECT_EQ(lines[at], "") << "history does not end where expected";
    EXPECT_EQ(at, lines.size() - 3);
}

}  // namespace
}  // namespace zoddle
