// The window's placement, kept as the 44-byte record in "Layout", and the
// column widths of both lists.
#include "ShellTestSupport.h"

#include "platform/WinTypes.h"
#include "settings/LayoutProfile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QCoreApplication>
#include <QHeaderView>
#include <QTreeView>

using namespace cxtest;

namespace {

class Placement : public TWindowFixture
{
protected:
    WINDOWPLACEMENT Stored() const
    {
        std::vector<uint8_t> bytes;
        WINDOWPLACEMENT placement;
        EXPECT_TRUE(ReadLayoutValue(L"WindowPlacement", bytes));
        EXPECT_EQ(bytes.size(), 44u);
        EXPECT_TRUE(WindowPlacementFromBytes(bytes, placement));
        return placement;
    }
    void Store(const WINDOWPLACEMENT& placement)
    {
        const auto bytes = WindowPlacementToBytes(placement);
        WriteLayoutValue(L"WindowPlacement", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
};

TEST_F(Placement, SavedAtCloseAndRestoredAtStart)
{
    Open({}, false);
    dlg->setGeometry(30, 40, 700, 500);
    dlg->close();
    const WINDOWPLACEMENT saved = Stored();
    EXPECT_EQ(saved.length, 44u);
    EXPECT_EQ(saved.showCmd, 1u);
    EXPECT_EQ(saved.rcNormalPosition.left, 30);
    EXPECT_EQ(saved.rcNormalPosition.top, 40);
    EXPECT_EQ(saved.rcNormalPosition.right, 730);
    EXPECT_EQ(saved.rcNormalPosition.bottom, 540);
    dlg.reset();

    Open({}, false);
    EXPECT_EQ(dlg->geometry(), QRect(30, 40, 700, 500));
}

TEST_F(Placement, AWindowBeyondTheScreenComesBackToItsEdge)
{
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    WINDOWPLACEMENT placement;
    placement.showCmd = 1;
    placement.rcNormalPosition = {screen.width() + 100, screen.height() + 50, screen.width() + 700,
                                  screen.height() + 450};
    Store(placement);
    Open({}, false);
    EXPECT_LT(dlg->geometry().left(), screen.width());
    EXPECT_LT(dlg->geometry().top(), screen.height());
}

TEST(PlacementGeometry, EdgesBeyondTheVirtualScreenMoveToZero)
{
    const QRect screen(0, 0, 1920, 1080);
    struct TCase
    {
        RECT stored;
        QRect expected;
    };
    const TCase cases[] = {
        {{100, 50, 900, 650}, QRect(100, 50, 800, 600)},
        // The right and bottom edges stay where they were.
        {{2000, 50, 2600, 650}, QRect(0, 50, 2600, 600)},
        {{100, 1200, 900, 1700}, QRect(100, 0, 800, 1700)},
        // Exactly at the edge is not beyond it.
        {{1920, 1080, 2400, 1500}, QRect(1920, 1080, 480, 420)},
        // Never smaller than the window's minimum.
        {{10, 10, 20, 20}, QRect(10, 10, 400, 260)},
    };
    for (const TCase& c : cases) {
        WINDOWPLACEMENT placement;
        placement.rcNormalPosition = c.stored;
        EXPECT_EQ(CCX02Dlg::PlacementGeometry(placement, screen), c.expected) << c.stored.left;
    }
}

TEST_F(Placement, ARecordOfAnotherLengthIsIgnored)
{
    WriteLayoutValue(L"WindowPlacement", std::vector<uint8_t>(40, 7));
    Open({}, false);
    EXPECT_GE(dlg->width(), 400);
    EXPECT_GE(dlg->height(), 260);
    EXPECT_EQ(dlg->minimumSize(), QSize(400, 260));
}

TEST_F(Placement, ColumnsFitTheirTextsUntilTheUserSetsWidths)
{
    AddSong("a.txt", "A Song With A Rather Long Title", "Am", "Somebody Quite Well Known");
    AddSong("b.txt", "Another", "G Mixolydian", "Somebody Quite Well Known");
    Open();
    QCoreApplication::processEvents(); // the columns fit once the rows are in
    const QSize first = dlg->size();
    QTreeView* songs = dlg->SongList();
    const auto fits = [](QTreeView* view, int column) {
        return view->columnWidth(column) >= static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column);
    };
    const auto filled = [](QTreeView* view) {
        int total = 0;
        for (int column = 0; column < view->header()->count(); ++column)
            total += view->columnWidth(column);
        return total;
    };
    // A wide window: every text shows whole, the title takes the rest.
    dlg->resize(1200, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fits(songs, 1));
    EXPECT_TRUE(fits(songs, 2));
    EXPECT_EQ(filled(songs), songs->viewport()->width());
    const int key = songs->columnWidth(1);
    // A narrower one cuts the long artist before the title: the title keeps
    // two fifths of the width, the short key stays whole.
    dlg->resize(first);
    QCoreApplication::processEvents();
    ASSERT_LT(songs->viewport()->width(), 400) << "the window must be narrow for this case";
    EXPECT_GE(songs->columnWidth(0), songs->viewport()->width() * 2 / 5);
    EXPECT_FALSE(fits(songs, 2));
    EXPECT_EQ(songs->columnWidth(1), key);
    EXPECT_EQ(filled(songs), songs->viewport()->width());
    // Narrower still, the key takes more than half of the columns' share
    // (three fifths of the view): it stays whole while it takes at most two
    // thirds of it, and the artist gives up the rest.
    bool found = false;
    for (int width = dlg->width(); width > 150 && !found; width -= 8) {
        dlg->resize(width, first.height());
        QCoreApplication::processEvents();
        const int share = songs->viewport()->width() * 3 / 5;
        found = key * 2 > share && key * 3 <= share * 2;
    }
    ASSERT_TRUE(found) << "no window width puts the key between half and two thirds of the share";
    EXPECT_EQ(songs->columnWidth(1), key);
    EXPECT_FALSE(fits(songs, 2));
    EXPECT_EQ(filled(songs), songs->viewport()->width());
    dlg->close();
    // Nothing the user set, nothing kept.
    EXPECT_TRUE(ReadColumnWidths(L"Song List Columns").empty());
}

TEST_F(Placement, ColumnWidthsTheUserSetAreKept)
{
    AddSong("a.txt", "A");
    Open();
    dlg->SongList()->setColumnWidth(1, 77);
    dlg->PrintList()->setColumnWidth(1, 55);
    dlg->close();
    EXPECT_EQ(ReadColumnWidths(L"Song List Columns")[1], 77);
    EXPECT_EQ(ReadColumnWidths(L"Print List Columns")[1], 55);
    dlg.reset();
    Open();
    EXPECT_EQ(dlg->SongList()->columnWidth(1), 77);
    EXPECT_EQ(dlg->PrintList()->columnWidth(1), 55);
    // The title still takes what is left.
    EXPECT_GE(dlg->PrintList()->columnWidth(0) + 55, dlg->PrintList()->viewport()->width());
}

TEST(LayoutProfile, ColumnWidthsTakeTheLow16BitsOfWholeEntries)
{
    WriteLayoutValue(L"Test Columns", {0x10, 0x00, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x99});
    EXPECT_EQ(ReadColumnWidths(L"Test Columns"), (std::vector<int>{0x10, 0x20}));
    WriteLayoutValue(L"Test Columns", {1, 2, 3});
    EXPECT_TRUE(ReadColumnWidths(L"Test Columns").empty());
}

} // namespace
