#include "store/PinyinMatcher.h"
#include "store/ChineseText.h"
#include "store/Utf8Text.h"

#include <gtest/gtest.h>

#include <random>

using namespace store;

namespace {

// The automaton's reading of a text, a character a step, as the search
// reads coded cells through it.
bool spelledByAutomaton(const PinyinMatcher &matcher, std::u32string_view folded)
{
    unsigned state = 0;
    for (char32_t c : folded) {
        state = matcher.automaton()[matcher.automatonRow(c) + state];
        if (state == PinyinMatcher::kSpelled)
            return true;
    }
    return false;
}

} // namespace

// The automaton answers as the matcher does for words of every length:
// whole syllables, initials and mixes of them, long ones whose runs can
// stop at many places of the word, and the letters of ASCII text.
TEST(PinyinMatcherTest, AutomatonAgreesWithTheMatcherForShortAndLongWords)
{
    // Texts of names and places, and of characters sharing beginnings of
    // readings (长 chang zhang, 沙 sha, 市 shi, 山 shan, 上 shang, 海 hai,
    // 安 an, 阿 a e), letters, digits and characters that spell nothing.
    const std::vector<std::u32string> pieces = {
        U"长沙", U"市",   U"中国", U"银行", U"上海", U"杭州", U"重庆",     U"厦门",   U"汉",
        U"安",   U"南宁", U"山",   U"海",   U"阿",   U"嗯",   U"中国银行", U"长沙市", U"化工",
        U"航",   U"h",    U"a",    U"sng",  U"07",   U"，",   U"。"};
    const std::vector<std::string> words = {
        "c",           "ch",         "chang",           "changsha",     "changshashi",
        "zgyh",        "zhongguoyh", "zhongguoyinhang", "zgyinhang",    "shanghaishi",
        "hangzhou",    "ananan",     "shashihai",       "changshahai",  "csshs",
        "a07",         "xiamen",     "chongqingshi",    "hanghanghang", "zhongguoyinhangchangshashi",
        "changshasng", "h07",
    };
    std::mt19937 random(11);
    std::vector<std::u32string> texts;
    for (int t = 0; t < 600; ++t) {
        std::string utf8;
        for (int n = 1 + int(random() % 8); n; --n)
            for (char32_t c : pieces[random() % pieces.size()])
                appendUtf8(utf8, c);
        texts.push_back(foldedText(utf8));
    }
    for (const std::string &word : words) {
        const PinyinMatcher matcher(word);
        ASSERT_TRUE(matcher.hasAutomaton()) << word;
        // A box holds many words: rows alike are kept once.
        EXPECT_LT(matcher.memoryBytes(), std::size_t(128 * 1024)) << word;
        int spelled = 0;
        for (const std::u32string &text : texts) {
            const bool expected = matcher.matches(text);
            ASSERT_EQ(spelledByAutomaton(matcher, text), expected) << word;
            spelled += expected;
        }
        EXPECT_GT(spelled, 0) << word << " should be spelled by some of the texts";
        EXPECT_LT(spelled, int(texts.size())) << word << " should be missed by some of the texts";
    }
}

// A word whose runs of text can stop at too many sets of its places gets
// no automaton, and is still matched.
TEST(PinyinMatcherTest, WordTooTangledForAnAutomatonIsStillMatched)
{
    const PinyinMatcher matcher("shangshanshangshanshang");
    EXPECT_FALSE(matcher.hasAutomaton());
    EXPECT_TRUE(matcher.matches(foldedText("上山上山上")));
    EXPECT_TRUE(matcher.matches(foldedText("首上山上山上")));
    EXPECT_FALSE(matcher.matches(foldedText("上山上山")));
}
