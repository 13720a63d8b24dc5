// The mini preview: frame only without a song, the song drawn with the
// renderer otherwise, the selection rule, and scrolling by bar and wheel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "output/MiniPreview.h"
#include "prefs/CXPrefs.h"

namespace {

TCXPrefValues Prefs()
{
    TCXPrefs prefs;
    prefs.Load();
    return prefs.Snapshot();
}

// Pixels inside the frame that are not the background.
int InkInside(const QImage& image, QColor background)
{
    int ink = 0;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (image.pixelColor(x, y) != background)
                ++ink;
    return ink;
}

QImage Draw(const TSongFile* song, const TCXPrefValues& prefs, QPoint offset = {}, double scale = 1.0)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    PaintMiniPreview(painter, image.rect(), QPalette(), song, prefs, offset, QSize(800, 600), 96, scale);
    return image;
}

const wchar_t* kExampleSong = CX_SOURCE_DIR L"/examples/songs/amazing-grace.cho";

} // namespace

TEST(MiniPreview, NoSongShowsOnlyTheFrame)
{
    const TCXPrefValues prefs = Prefs();
    const QImage image = Draw(nullptr, prefs);
    const QColor base = QPalette().color(QPalette::Base);
    EXPECT_EQ(InkInside(image, base), 0);
    // The frame is drawn on the edge, in a colour of its own.
    for (QPoint edge : {QPoint(0, 0), QPoint(299, 199), QPoint(150, 0), QPoint(0, 100)}) {
        EXPECT_NE(image.pixelColor(edge), base);
        EXPECT_NE(image.pixelColor(edge), QColor(Qt::magenta));
    }
}

TEST(MiniPreview, SongIsDrawnAndTransposedEntriesShowTheirChords)
{
    const TCXPrefValues prefs = Prefs();
    TSongFile song(TPath(kExampleSong), prefs);
    const QImage plain = Draw(&song, prefs);
    const QColor base = QPalette().color(QPalette::Base);
    EXPECT_GT(InkInside(plain, base), 200);
    // Nothing is drawn outside the frame.
    EXPECT_NE(plain.pixelColor(0, 100), QColor(Qt::magenta));

    TSongFile transposed(song);
    transposed.SetTransposition(2);
    EXPECT_NE(Draw(&transposed, prefs), plain);

    // Scrolled by the offsets: the page moves, the frame stays.
    const QImage scrolled = Draw(&song, prefs, QPoint(0, 40));
    EXPECT_NE(scrolled, plain);
    EXPECT_EQ(scrolled.pixelColor(0, 0), plain.pixelColor(0, 0));
}

TEST(MiniPreview, TheSongsCellFitsTheWidth)
{
    const TCXPrefValues prefs = Prefs();
    TSongFile song(TPath(kExampleSong), prefs);
    // A cell is half of the 800-pixel page: at 1 it is wider than the view
    // and the centred title runs off its right edge.
    const double scale = MiniPreviewScale(298, QSize(800, 600));
    EXPECT_NEAR(scale, 298.0 / 400.0, 1e-9);
    EXPECT_DOUBLE_EQ(MiniPreviewScale(10, QSize(800, 600)), 0.2);
    const QImage image = Draw(&song, prefs, {}, scale);
    const QColor base = QPalette().color(QPalette::Base);
    // The title's ink: whole and in the middle of the view.
    int left = image.width(), right = -1, band = -1;
    for (int y = 2; y < image.height() - 2 && (band < 0 || y < band + 12); ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (image.pixelColor(x, y) != base) {
                band = band < 0 ? y : band;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0);
    EXPECT_LT(right, image.width() - 6);
    EXPECT_GT(left, 5);
    EXPECT_NEAR((left + right) / 2.0, image.width() / 2.0, image.width() / 8.0);
}

TEST(MiniPreview, SelectionRuleAndReloadOfAChangedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.cho"));
    auto write = [&](const char* text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write("{title: First}\n[C]One line\n");
    const TCXPrefValues prefs = Prefs();
    TSongFile entry(TPath(path.toStdWString()), prefs);

    CCX02MiniPreview preview;
    preview.SetPrefsSource([&] { return prefs; });
    preview.resize(320, 240);
    preview.show();
    EXPECT_FALSE(preview.HasSong());
    preview.SetSong(&entry);
    EXPECT_TRUE(preview.HasSong());
    EXPECT_EQ(preview.ShownEntry(), &entry);
    preview.SetSong(&entry); // the same entry again: still shown
    EXPECT_EQ(preview.ShownEntry(), &entry);
    const QImage first = preview.Canvas()->grab().toImage();

    // The file changes on disk (a later modification time).
    write("{title: Second and much longer title}\n[G]Other words here\n[D]And more\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    file.close();
    // Selecting it anew shows the new text.
    preview.SetSong(nullptr);
    EXPECT_FALSE(preview.HasSong());
    preview.SetSong(&entry);
    EXPECT_NE(preview.Canvas()->grab().toImage(), first);
}

TEST(MiniPreview, BarsCoverTheScreenPageAndTheWheelScrollsALine)
{
    CCX02MiniPreview preview;
    const TCXPrefValues prefs = Prefs();
    preview.SetPrefsSource([&] { return prefs; });
    preview.resize(400, 300);
    preview.show();
    QApplication::processEvents();

    const QSize page = preview.PageSize();
    const QSize view = preview.Canvas()->size();
    QScrollBar* vertical = preview.VerticalBar();
    QScrollBar* horizontal = preview.HorizontalBar();
    EXPECT_EQ(vertical->objectName(), QStringLiteral("ctl1043"));
    EXPECT_EQ(horizontal->objectName(), QStringLiteral("ctl1044"));
    EXPECT_EQ(vertical->pageStep(), int(0.8 * view.height()));
    EXPECT_EQ(vertical->singleStep(), int(0.8 * view.height()) / 10);
    // The page is drawn at the scale that fits its first cell to the width.
    EXPECT_DOUBLE_EQ(preview.Scale(), MiniPreviewScale(view.width() - 2, page));
    EXPECT_EQ(horizontal->maximum(), (page * preview.Scale()).width() - int(0.8 * view.width()));
    EXPECT_EQ(preview.Offset(), QPoint(0, 0));

    // Wheel down one notch: one line (a tenth of the page) down; up again.
    const QPointF at(50, 50);
    QWheelEvent down(at, preview.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&preview, &down);
    EXPECT_EQ(preview.Offset().y(), vertical->singleStep());
    QWheelEvent up(at, preview.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&preview, &up);
    EXPECT_EQ(preview.Offset().y(), 0);
    // Never above the top.
    QApplication::sendEvent(&preview, &up);
    EXPECT_EQ(preview.Offset().y(), 0);

    // Page down by the bar and keys once the preview has the focus.
    horizontal->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(preview.Offset().x(), horizontal->pageStep());
    QTest::mouseClick(preview.Canvas(), Qt::LeftButton);
    EXPECT_TRUE(preview.Canvas()->hasFocus() || QApplication::focusWidget() == preview.Canvas() ||
                !preview.Canvas()->isActiveWindow());
    QTest::keyClick(preview.Canvas(), Qt::Key_End);
    EXPECT_EQ(preview.Offset().y(), vertical->maximum());
}
