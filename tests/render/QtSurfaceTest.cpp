// The Qt drawing surface on real devices: device capabilities, fonts made
// for the device, and text that comes back out of a PDF where it was put.

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>

#include <gtest/gtest.h>

#include "render/qt/QtSurface.h"
#include "tests/render/RenderTestSupport.h"

using namespace RenderTest;

namespace {

// Puts a TQtSurface on a PDF writer, a printer or a picture and checks it in two ways: by the
// capabilities and text measures it reports, and by drawing and reading the PDF back with
// command-line tools. LetterPdf sets up the writer before the surface is built on it. Tests that
// read the file back draw inside an inner block, because the PDF is complete only when surface and
// writer are gone; the surface is declared last and so goes first. Expected positions follow from
// 600 units to the inch against 72 points.
class QtSurfaceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One application object for the process; the test main has chosen
        // the offscreen platform.
        if (!QGuiApplication::instance()) {
            // The application object refers to these for its whole life, so they must not be
            // locals of this call.
            static int argc = 1;
            static char name[] = "cx_test_render";
            static char* argv[] = {name, nullptr};
            static QGuiApplication app(argc, argv);
        }
    }

    // Letter at 600 dots per inch is 8.5 x 600 = 5100 by 11 x 600 = 6600 units. With no margins,
    // the origin is the corner of the sheet.
    static void LetterPdf(QPdfWriter& writer)
    {
        writer.setResolution(600);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    }

    // A command that can't be started gives an empty string, so the caller's search then fails and
    // the test with it.
    static std::string Run(const std::string& command)
    {
        std::string output;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
                output.append(buffer, n);
            ::pclose(pipe);
        }
        return output;
    }

    // Made anew for each test, as an empty file in its own folder, which the writer then fills.
    // The folder goes with the fixture object.
    TempFile pdf{"", "page.pdf"};
};

TEST_F(QtSurfaceTest, PdfHasNoUnprintableEdge)
{
    QPdfWriter writer(QString::fromStdString(pdf.Native()));
    LetterPdf(writer);
    TQtSurface surface(writer);
    ASSERT_TRUE(surface.IsActive());
    const TDeviceCaps caps = surface.DeviceCaps();
    EXPECT_EQ(caps.logPixelsX, 600);
    EXPECT_EQ(caps.logPixelsY, 600);
    EXPECT_EQ(caps.physicalWidth, 5100);
    EXPECT_EQ(caps.physicalHeight, 6600);
    EXPECT_EQ(caps.horzRes, 5100);
    EXPECT_EQ(caps.vertRes, 6600);
    EXPECT_EQ(caps.physicalOffsetX, 0);
    EXPECT_EQ(caps.physicalOffsetY, 0);
}

TEST_F(QtSurfaceTest, PrinterReportsSheetAndPrintableArea)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.Native()));
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // 12.7 mm is half an inch, or 300 units, and 25.4 mm is 600. The printable area is what both
    // margins leave: 5100 - 2 x 300 = 4500 by 6600 - 2 x 600 = 5400.
    printer.setPageMargins(QMarginsF(12.7, 25.4, 12.7, 25.4), QPageLayout::Millimeter);
    TQtSurface surface(printer);
    const TDeviceCaps caps = surface.DeviceCaps();
    EXPECT_EQ(caps.physicalWidth, 5100);
    EXPECT_EQ(caps.physicalHeight, 6600);
    EXPECT_EQ(caps.physicalOffsetX, 300);
    EXPECT_EQ(caps.physicalOffsetY, 600);
    EXPECT_EQ(caps.horzRes, 4500);
    EXPECT_EQ(caps.vertRes, 5400);
}

TEST_F(QtSurfaceTest, PictureIsADisplay)
{
    QImage image(640, 480, QImage::Format_RGB32);
    TQtSurface surface(image);
    const TDeviceCaps caps = surface.DeviceCaps();
    // A picture has no sheet, so the physical size is zero and only the pixel size is reported.
    EXPECT_EQ(caps.physicalWidth, 0);
    EXPECT_EQ(caps.physicalHeight, 0);
    EXPECT_EQ(caps.horzRes, 640);
    EXPECT_EQ(caps.vertRes, 480);
    // The value depends on the platform's screen, so only its sign is checked.
    EXPECT_GT(caps.logPixelsX, 0);
}

TEST_F(QtSurfaceTest, TwelvePointFontAt600Dpi)
{
    QPdfWriter writer(QString::fromStdString(pdf.Native()));
    LetterPdf(writer);
    TQtSurface surface(writer);
    const TFontHandle font = surface.CreatePointFont(Font(L"Times New Roman", 120));
    // The size is given in tenths of a point: 12 points x 600 / 72 = 100 units. The negative sign
    // means the em height, not the cell height.
    EXPECT_EQ(font->LogFont().lfHeight, -100);
    TFontSelection selection(surface, font);
    const TTextMetrics metrics = surface.TextMetrics();
    // Liberation Serif stands in for Times New Roman: an em of 100 units has
    // an ascent near 89 and a descent near 22.
    EXPECT_NEAR(metrics.ascent, 89, 2);
    EXPECT_NEAR(metrics.descent, 22, 2);
    EXPECT_GE(metrics.externalLeading, 0);
    const int one = surface.TextExtent(L"M");
    EXPECT_GT(one, 50);
    // Exact on purpose: widths must add up without rounding drift, whatever the length of the
    // text.
    EXPECT_EQ(surface.TextExtent(L"MMMM"), 4 * one);
    EXPECT_EQ(surface.TextExtent(L""), 0);
}

TEST_F(QtSurfaceTest, CellHeightIsAscentPlusDescent)
{
    QPdfWriter writer(QString::fromStdString(pdf.Native()));
    LetterPdf(writer);
    TQtSurface surface(writer);
    LOGFONTW record = Font(L"Arial", 0);
    // CreateFont takes the height in device units as it stands, unlike CreatePointFont with its
    // tenths of a point.
    record.lfHeight = 200; // positive: the cell
    TFontSelection selection(surface, surface.CreateFont(record));
    const TTextMetrics metrics = surface.TextMetrics();
    EXPECT_NEAR(metrics.ascent + metrics.descent, 200, 3);
}

TEST_F(QtSurfaceTest, TextComesBackFromThePdfWhereItWasDrawn)
{
    {
        QPdfWriter writer(QString::fromStdString(pdf.Native()));
        LetterPdf(writer);
        TQtSurface surface(writer);
        surface.StartPage();
        TFontSelection selection(surface, surface.CreatePointFont(Font(L"Times New Roman", 120)));
        surface.SetTextAlign(kAlignBaseline | kAlignLeft);
        // Three alignments share the baseline 1200, and the x given is the left end, the middle or
        // the right end of the word.
        surface.TextOut(600, 1200, L"Cantabrix");
        surface.SetTextAlign(kAlignBaseline | kAlignCenter);
        surface.TextOut(2550, 1200, L"MIDDLE");
        surface.SetTextAlign(kAlignBaseline | kAlignRight);
        surface.TextOut(4500, 1200, L"RIGHT");
        surface.SetTextAlign(kAlignTop | kAlignLeft);
        surface.TextOut(600, 2400, L"Second");
        surface.EndPage();
    }

    // Word boxes in points: 600 device units are 72 points.
    const std::string boxes = Run("pdftotext -bbox '" + pdf.Native() + "' - 2>/dev/null");
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::map<std::string, std::array<double, 4>> found;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
        found[(*it)[5]] = {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                           std::stod((*it)[4])};
    // Must stop the test here: looking up a missing word in the map would add a box of zeros.
    ASSERT_EQ(found.size(), 4u) << boxes;
    EXPECT_NEAR(found["Cantabrix"][0], 72.0, 1.0);
    // 2550 x 72 / 600 = 306 points, the middle of the sheet; the right end below is 4500 x 72 /
    // 600 = 540.
    EXPECT_NEAR((found["MIDDLE"][0] + found["MIDDLE"][2]) / 2, 306.0, 1.0);
    EXPECT_NEAR(found["RIGHT"][2], 540.0, 1.0);
    for (const char* name : {"Cantabrix", "MIDDLE", "RIGHT"}) {
        // The baseline (144 points) lies within the box, near its bottom.
        EXPECT_LT(found[name][1], 144.0) << name;
        // The box ends one descent below the baseline: 22 units are 2.64 points, so about 146.6.
        EXPECT_NEAR(found[name][3], 144.0 + 22 * 72.0 / 600, 2.0) << name;
    }
    // Top alignment: the box starts at the reference point.
    EXPECT_NEAR(found["Second"][1], 288.0, 2.0);

    // The layout view keeps the three words on one line, in order, and the
    // second line below it.
    const std::string layout = Run("pdftotext -layout '" + pdf.Native() + "' - 2>/dev/null");
    // Groups 1 and 5 catch the indentation of the two lines, and group 4 takes up blank lines
    // between them.
    const std::regex line(R"(\n?( *)Cantabrix( +)MIDDLE( +)RIGHT\n(\s*\n)*( *)Second)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(layout, match, line)) << layout;
    EXPECT_EQ(match[1].length(), match[5].length()) << "both lines start at the same column";
}

TEST_F(QtSurfaceTest, FacesWeightAndSlantReachThePdf)
{
    {
        QPdfWriter writer(QString::fromStdString(pdf.Native()));
        LetterPdf(writer);
        TQtSurface surface(writer);
        surface.SetTextAlign(kAlignBaseline | kAlignLeft);
        LOGFONTW bold = Font(L"Times New Roman", 120);
        bold.lfWeight = FW_BOLD;
        // Regular weight is covered by the other two, so bold, italic and plain each meet a
        // different face.
        TFontHandle fonts[] = {surface.CreatePointFont(bold),
                               surface.CreatePointFont(Font(L"Arial", 100, true)),
                               surface.CreatePointFont(Font(L"Courier New", 100))};
        int y = 600;
        for (const TFontHandle& font : fonts) {
            surface.SelectFont(font);
            // y grows before it is used, so the samples stand at 900, 1200 and 1500.
            surface.TextOut(600, y += 300, L"Sample");
        }
        surface.SelectFont(nullptr);
    }
    const std::string fonts = Run("pdffonts '" + pdf.Native() + "' 2>/dev/null");
    // The PDF names the substitutes, with weight and slant as part of the name.
    EXPECT_NE(fonts.find("LiberationSerif-Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSans-Italic"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationMono"), std::string::npos) << fonts;
}

TEST_F(QtSurfaceTest, PagesFollowStartAndEnd)
{
    {
        QPdfWriter writer(QString::fromStdString(pdf.Native()));
        LetterPdf(writer);
        TQtSurface surface(writer);
        // A QPdfWriter begins with its first page already open, so starting a new one at every
        // StartPage would give four pages instead of three.
        for (int page = 0; page < 3; ++page) {
            surface.StartPage();
            surface.TextOut(600, 600, L"Page");
            surface.EndPage();
        }
    }
    const std::string info = Run("pdfinfo '" + pdf.Native() + "' 2>/dev/null");
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
}

} // namespace
