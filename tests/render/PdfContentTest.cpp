// Page contents written shorter by the finishing pass: the same marks at the
// same places, or the contents left alone.
#include <gtest/gtest.h>

#include <string>

#include "render/PdfContent.h"

namespace {

// Runs TightenPageContent over small hand-written page contents and ReadPdfWidths over parsed
// width arrays, and compares the results exactly. The content tests share the one font built here,
// F1, whose widths are thousandths of the font size. Whether a gap between two glyphs vanishes or
// stays as an adjustment follows from these widths, so changing one changes the expected texts of
// the table and the sums of the rounding test.
TPdfPageFonts Fonts()
{
    TPdfFontWidths widths;
    widths.widths = {{1, 500}, {2, 250}, {3, 600}};
    TPdfPageFonts fonts;
    fonts.emplace("F1", widths);
    return fonts;
}

struct TCase
{
    const char* what;
    const char* in;
    const char* out; // nullptr: not understood, kept as it is
};

// In the second case glyph 1 advances 500 × 200 / 1000 = 100 but the move is 100.5, so the surplus
// becomes -0.5 × 1000 / 200 = -2.5. Glyph 2 advances 50 against a move of 49.75, which gives
// +1.25. In the third, glyph 9 has no width of its own and counts as 1000, 10 units at size 10.
const TCase kCases[] = {
    {"glyphs at their own advances join into one string",
     "BT /F1 100 Tf 1 0 0 -1 0 0 Tm 10 20 Td <0001> Tj 50 0 Td <0002> Tj 25 0 Td <0003> Tj ET",
     "BT\n/F1 100 Tf\n1 0 0 -1 0 0 Tm\n10 20 Td\n[<000100020003>]TJ\nET\n"},
    {"other gaps stay as adjustments, in thousandths of the size",
     "BT /F1 200 Tf 1 0 0 -1 0 0 Tm 0 0 Td <0001> Tj 100.5 0 Td <0002> Tj 49.75 0 Td <0003> Tj ET",
     "BT\n/F1 200 Tf\n1 0 0 -1 0 0 Tm\n0 0 Td\n[<0001>-2.5<0002>1.25<0003>]TJ\nET\n"},
    {"two-glyph strings and the default width",
     "BT /F1 10 Tf 5 5 Td <00010002> Tj 7.5 0 Td <0009> Tj 10 0 Td <0001> Tj ET",
     "BT\n/F1 10 Tf\n5 5 Td\n[<0001000200090001>]TJ\nET\n"},
    {"a move off the line ends nothing: the object stays",
     "BT /F1 10 Tf 0 0 Td <0001> Tj 5 1 Td <0002> Tj ET", "BT\n/F1 10 Tf\n0 0 Td\n<0001> Tj\n5 1 Td\n<0002> Tj\nET\n"},
    {"a font without widths keeps its operators",
     "BT /F2 10 Tf 0 0 Td <0001> Tj 5 0 Td <0002> Tj ET", "BT\n/F2 10 Tf\n0 0 Td\n<0001> Tj\n5 0 Td\n<0002> Tj\nET\n"},
    {"saved states in which nothing is drawn go, nested ones too",
     "q /CSp cs 0 0 0 scn /GSa gs q 1 w [] 0 d Q Q q 0 0 m 10 10 l S Q",
     "q\n0 0 m\n10 10 l\nS\nQ\n"},
    {"a state with a drawing in a nested one stays",
     "q 2 w q 0 0 10 10 re f Q Q", "q\n2 w\nq\n0 0 10 10 re\nf\nQ\nQ\n"},
    {"character spacing changes every advance", "BT /F1 10 Tf 1 Tc 0 0 Td <0001> Tj ET", nullptr},
    {"inline images are not read", "q BI /W 1 /H 1 ID x EI Q", nullptr},
    {"a text object without its end", "BT /F1 10 Tf 0 0 Td <0001> Tj", nullptr},
    {"an unclosed array", "[1 2 d", nullptr},
};

TEST(PdfContent, RunsOfTextAndStatesWithoutMarks)
{
    for (const TCase& c : kCases) {
        std::string out;
        const bool understood = TightenPageContent(c.in, Fonts(), out);
        EXPECT_EQ(understood, c.out != nullptr) << c.what;
        // The expectation above does not stop the loop, so c.out can still be null here, and a
        // std::string must not be compared with a null pointer.
        if (understood && c.out) {
            EXPECT_EQ(out, c.out) << c.what;
        }
    }
}

TEST(PdfContent, AdjustmentsDoNotAddUpTheirRounding)
{
    // A hundred glyphs each a third of a unit past their advance: rounding
    // each adjustment on its own would drift; the run ends where Qt put it.
    std::string in = "BT /F1 3 Tf 0 0 Td <0001> Tj";
    for (int i = 0; i < 100; ++i)
        in += " 1.501 0 Td <0001> Tj";
    in += " ET";
    std::string out;
    ASSERT_TRUE(TightenPageContent(in, Fonts(), out));
    double total = 0;
    // Adds up the numbers between one string's closing bracket and the next one's opening bracket.
    // Adjustments are subtracted from the advance, so the total is about -33.33, and -33.33 × 3 /
    // 1000 adds 0.1 to the 150 units of plain advances.
    for (std::size_t at = out.find('>'); at != std::string::npos; at = out.find('>', at + 1)) {
        const std::size_t end = out.find('<', at);
        if (end != std::string::npos && end > at + 1)
            total += std::stod(out.substr(at + 1, end - at - 1));
    }
    // 100 advances of 1.5 and 100 adjustments make 100 x 1.501.
    EXPECT_NEAR(100 * 1.5 - total * 3 / 1000, 150.1, 1e-6);
}

TEST(PdfContent, WidthArrays)
{
    pdf::TValue array;
    std::size_t pos = 0;
    ASSERT_TRUE(pdf::ParseValue("[0 [778 667.5] 10 12 400]", pos, array));
    TPdfFontWidths widths;
    ASSERT_TRUE(ReadPdfWidths(array, widths));
    // Codes 0 and 1 come from the list form, 11 from the range 10 to 12, and 13 is in neither and
    // gets the default.
    EXPECT_EQ(widths.Width(0), 778);
    EXPECT_EQ(widths.Width(1), 667.5);
    EXPECT_EQ(widths.Width(11), 400);
    EXPECT_EQ(widths.Width(13), 1000);
    // Back to the start, since pos is where parsing begins in the new text.
    pos = 0;
    // The 5 opens a group that has neither a list nor a last code and width after it.
    ASSERT_TRUE(pdf::ParseValue("[0 [778] 5]", pos, array));
    EXPECT_FALSE(ReadPdfWidths(array, widths));
}

} // namespace
