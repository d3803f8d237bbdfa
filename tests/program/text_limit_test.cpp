// How much of a typed or pasted text a text box takes, without any toolkit: one row per case.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "toolkit/text_limit.h"

namespace zoddle {
namespace {

struct CutCase {
    const char* name;
    std::u16string inserted;
    std::size_t length, selected, limit;
    std::u16string expected;  // what goes in
};

std::ostream& operator<<(std::ostream& out, const CutCase& c) { return out << c.name; }

class CutToFit : public testing::TestWithParam<CutCase> {};

TEST_P(CutToFit, TakesTheLongestStartThatFits) {
    const CutCase& c = GetParam();
    const std::u16string_view taken = cutToFit(c.inserted, c.length, c.selected, c.limit);
    EXPECT_EQ(std::u16string(taken), c.expected);
    const std::size_t kept = c.length - std::min(c.selected, c.length);
    if (!taken.empty()) {
        EXPECT_LE(kept + editLength(taken), c.limit);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CutToFit, testing::Values(
    CutCase{"fits_whole", u"abc", 0, 0, 10, u"abc"},
    CutCase{"cut_at_the_room_left", u"abcdef", 6, 0, 10, u"abcd"},
    CutCase{"box_already_full", u"abc", 10, 0, 10, u""},
    CutCase{"box_fuller_than_its_limit_takes_nothing", u"abc", 12, 0, 10, u""},
    CutCase{"selection_gives_its_room_back", u"abcdef", 10, 4, 10, u"abcd"},
    CutCase{"selection_larger_than_the_box_is_the_box", u"ab", 3, 5, 2, u"ab"},
    CutCase{"line_break_counts_two", u"a\nb", 7, 0, 10, u"a\n"},
    CutCase{"line_break_not_split_across_the_limit", u"ab\r\ncd", 0, 0, 3, u"ab"},
    CutCase{"cr_lf_taken_whole", u"ab\r\ncd", 0, 0, 4, u"ab\r\n"},
    CutCase{"paragraph_separator_counts_two", u"a\u2029b", 0, 0, 3, u"a\u2029"},
    CutCase{"surrogate_pair_not_split", u"a\U0001F600b", 0, 0, 2, u"a"},
    CutCase{"surrogate_pair_taken_whole", u"a\U0001F600b", 0, 0, 3, u"a\U0001F600"}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(EditLength, CountsLineBreaksAsTheEditBoxStoresThem) {
    EXPECT_EQ(editLength(u""), 0u);
    EXPECT_EQ(editLength(u"a\r\nb\nc\rd\u2029e"), 13u);
    EXPECT_EQ(editLength(u"\U0001F600"), 2u);
}

TEST(TextLimit, NoMaxLengthIsTheEditBoxDefault) {
    EXPECT_EQ(textLimit(0), 32767u);
    EXPECT_EQ(textLimit(65535), 65535u);
    // Enough UTF-8 for a box full of three-byte characters.
    EXPECT_GE(utf8BytesFor(kDefaultTextLimit), 3 * kDefaultTextLimit);
}

}  // namespace
}  // namespace zoddle
