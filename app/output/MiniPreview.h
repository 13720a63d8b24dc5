#pragma once

// The mini preview below the print list: the song last selected in either
// list, drawn by the page renderer onto the screen (two discrete cells per
// page, margins of 0.1 inch, no contents, no song numbers, no footer) with
// a list-view frame and two scroll bars. The "page" is as large as the
// screen, as on any display; the scroll bars move the view over it.

#include <functional>
#include <optional>

#include <QWidget>

#include "prefs/CXPrefs.h"
#include "song/SongFile.h"

class QScrollBar;
class QPainter;

// The preview's scroll bars (the preview itself is CxCtl::kMiniPreview).
inline constexpr int kIdMiniPreviewVScroll = 1043;
inline constexpr int kIdMiniPreviewHScroll = 1044;

// Draws the song as the mini preview does: frame and background over rect,
// then the song laid out on a screen-sized page (screenSize pixels at dpi),
// drawn at the given scale, whose origin is moved by offset (in scaled
// pixels). song may be null (frame only).
void PaintMiniPreview(QPainter& painter, const QRect& rect, const QPalette& palette, const TSongFile* song,
                      const TCXPrefValues& prefs, QPoint offset, QSize screenSize, int dpi,
                      double scale = 1.0);

// The scale at which the first of the page's two cells (half the page's
// width) fills a view of the given width.
double MiniPreviewScale(int viewWidth, QSize pageSize);

class CCX02MiniPreview : public QWidget
{
public:
    explicit CCX02MiniPreview(QWidget* parent = nullptr);
    ~CCX02MiniPreview() override;

    // Selection rule: the entry shown (a song-list or print-list entry), or
    // none. The same entry again changes nothing; another one is copied
    // (its text reloaded if the file changed) and shown.
    void SetSong(const TSongFile* entry);
    // Takes the entry again even when it is the one shown (its transposition
    // or print flags changed), and repaints.
    void Refresh(const TSongFile* entry);
    // Repaints with the current settings.
    void Refresh();
    bool HasSong() const { return mSong.has_value(); }
    const TSongFile* ShownEntry() const { return mEntry; }
    // The copy being drawn, or none.
    const TSongFile* ShownSong() const { return mSong ? &*mSong : nullptr; }

    // One wheel step: a tenth of the bar's page, up for positive lines.
    void ScrollLines(int lines);
    QPoint Offset() const;
    QScrollBar* HorizontalBar() const { return mHorizontal; }
    QScrollBar* VerticalBar() const { return mVertical; }
    QWidget* Canvas() const;

    // The settings to draw with; empty: a snapshot of the live settings.
    void SetPrefsSource(std::function<TCXPrefValues()> source) { mPrefsSource = std::move(source); }

    // The size of the page the renderer gets (the screen's).
    QSize PageSize() const;
    // The scale the page is drawn at: the song's cell fits the width.
    double Scale() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class TCanvas;
    friend class TCanvas;
    void UpdateScrollRanges();
    void PaintCanvas(QPainter& painter, const QRect& rect);

    TCanvas* mCanvas = nullptr;
    QScrollBar* mHorizontal = nullptr;
    QScrollBar* mVertical = nullptr;
    const TSongFile* mEntry = nullptr; // identity only, never dereferenced later
    std::optional<TSongFile> mSong;
    std::function<TCXPrefValues()> mPrefsSource;
};
