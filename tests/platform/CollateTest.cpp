/*
 * Exercises comparing texts and building sort keys for them without regard to case or character
 * width, under many locales. The locale is state shared by the whole process: a test picks one,
 * compares, and the fixture drops the choice afterwards. Both ways of ordering texts are held
 * against each other, so a change to one that the other does not follow shows up here. The last
 * test compares from several threads under one locale that is set before they start.
 */
#include "platform/Collate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Comparison results may be any negative or positive number, so only their direction is compared:
// -7 and -1 both become -1.
int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

class Collate : public ::testing::Test
{
protected:
    // Null drops the explicit choice, so the next test does not inherit this one's locale.
    void TearDown() override { SetCollationLocale(nullptr); }
};

TEST_F(Collate, IgnoresCaseAndWidth)
{
    for (const char* locale : {"C", "POSIX", "en_US.UTF-8", "de_DE"}) {
        SetCollationLocale(locale);
        struct
        {
            std::wstring a, b;
            int expected;
        } const cases[] = {
            {L"abc", L"ABC", 0},
            {L"abc", L"\xFF21\xFF22\xFF23", 0}, // full-width capitals
            {L"\xFF41\xFF42\xFF43", L"abc", 0}, // full-width small letters
            {L"\xFF76", L"\x30AB", 0},          // half-width katakana KA
            {L"a b",
             L"a\x3000"
             L"b",
             0},                       // ideographic space
            {L"apple", L"Banana", -1}, // case does not put capitals first
            {L"Zebra", L"apple", 1},
            {L"cote", L"c\x00F4te", -1}, // accents still count
            {L"", L"a", -1},
            {L"same", L"same", 0},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(Sign(CompareNoCaseNoWidth(c.a, c.b)), c.expected) << locale;
            // Swapping the texts must flip the sign, and equal texts must stay at 0.
            EXPECT_EQ(Sign(CompareNoCaseNoWidth(c.b, c.a)), -c.expected) << locale;
        }
    }
}

TEST_F(Collate, FollowsTheLocale)
{
    SetCollationLocale("de_DE.UTF-8");
    EXPECT_LT(CompareNoCaseNoWidth(L"\x00C4rger", L"Zorn"), 0);
    // German sorts this letter with A, ahead of Z; Swedish treats it as a letter of its own after
    // Z.
    SetCollationLocale("sv_SE.UTF-8");
    EXPECT_GT(CompareNoCaseNoWidth(L"\x00C4rger", L"Zorn"), 0);

    // Without an explicit choice the environment decides, LC_ALL first.
    const char* old = std::getenv("LC_ALL");
    // Copied at once, because the setenv calls below may invalidate the pointer from getenv.
    const std::string saved = old ? old : "";
    setenv("LC_ALL", "sv_SE.UTF-8", 1);
    SetCollationLocale(nullptr);
    EXPECT_GT(CompareNoCaseNoWidth(L"\x00C4rger", L"Zorn"), 0);
    setenv("LC_ALL", "C", 1);
    SetCollationLocale(nullptr);
    EXPECT_LT(CompareNoCaseNoWidth(L"\x00C4rger", L"Zorn"), 0);
    EXPECT_EQ(CompareNoCaseNoWidth(L"A", L"a"), 0); // the root collation, not ICU's POSIX one
    if (old)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

// Keys order texts as the comparison does, whether a text is plain ASCII
// (collated from a shortcut) or not, including the letter pairs some
// languages sort as one letter.
TEST_F(Collate, KeysOrderAsTheComparisonDoes)
{
    const std::wstring texts[] = {
        L"Amazing Grace", L"amazing grace", L"Blowin' in the Wind", L"cote", L"c\x00F4te", L"C\x00F4te",
        L"chata", L"hrad", L"Aalborg", L"Zulu", L"\x00C5rhus", L"\x00C6r\x00F8", L"llama", L"luz", L"\x00C4rger",
        L"Zorn", L"a-b", L"ab", L"a b", L"10 Years", L"9 Lives", L"\xFF21\xFF22\xFF23", L"ABC", L"", L"y", L"i"};
    // In Czech "ch" is one letter after "h", so "chata" follows "hrad"; Danish sorts "Aa" as the
    // letter that ends its alphabet.
    for (const char* locale : {"C", "en_US", "de_DE", "cs_CZ", "da_DK", "es_ES", "lt_LT"}) {
        SetCollationLocale(locale);
        for (const std::wstring& a : texts) {
            const std::string keyA = CollationKeyNoCaseNoWidth(a);
            // Every ordered pair is tried, each text with itself included: 26 texts give 676 pairs
            // per locale.
            for (const std::wstring& b : texts) {
                const int byKeys = Sign(keyA.compare(CollationKeyNoCaseNoWidth(b)));
                EXPECT_EQ(byKeys, Sign(CompareNoCaseNoWidth(a, b))) << locale;
            }
        }
    }
}

TEST_F(Collate, ThreadsCompareConcurrently)
{
    SetCollationLocale("en_US");
    // The threads only count their failures; the one expectation runs after all of them are
    // joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong] {
            for (int i = 0; i < 2000; ++i) {
                if (CompareNoCaseNoWidth(L"Amazing Grace", L"amazing grace") != 0 ||
                    CompareNoCaseNoWidth(L"Amazing", L"Blowin'") >= 0)
                    ++wrong;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
