#pragma once

// The full-screen window: a frameless window over every other one, covering
// the screen chosen in the settings ("Origin"), that shows the songbook as
// slides for singing along. Keys, mouse clicks and the drawn arrows move
// between slides; each change can fade or wipe from the old slide to the
// new one, and with "Slide Projector" the background shows alone for a
// moment first, as between the slides of a projector.
//
// Each slide is drawn once into a picture of the window's size (over the
// background colour or picture, with the arrows); painting copies that
// picture, or during a transition a composition of it with the previous
// slide's picture. While the window is open the screen saver is kept away.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QDBusConnection>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "fullscreen/NavigationKeys.h"
#include "fullscreen/SlideShow.h"

class CCX02StageWnd;
class QScreen;
class TScreenSaverInhibitor;
class TSongSlides;

class CCX02FullScreenWnd : public QWidget
{
    Q_OBJECT
public:
    // Navigation requests; a transition in progress counts from 100 to 199.
    enum TRequest : std::int16_t
    {
        kRequestNone = 0,
        kRequestNext = 1,
        kRequestPrevious = -1,
        kRequestFirst = -32768,
        kRequestTransition = 100,
        kRequestTransitionRunning = 111
    };
    // Values of "Transition".
    enum TTransition : std::int32_t
    {
        kTransitionNone = 0,
        kTransitionAlphaBlend = 1,
        kTransitionWipeDiagonal = 2,
        kTransitionWipeLeftToRight = 3,
        kTransitionWipeTopToBottom = 4
    };
    // Interval of the transition frames, milliseconds.
    static constexpr int kFrameInterval = 15;

    // Monotonic time in nanoseconds.
    using TClock = std::function<std::int64_t()>;

    // A snapshot of the process's settings, or of the given values. The main
    // window gets the focus back when this one closes.
    explicit CCX02FullScreenWnd(QWidget* mainWindow = nullptr);
    CCX02FullScreenWnd(const TCXPrefValues& prefs, QWidget* mainWindow = nullptr);
    ~CCX02FullScreenWnd() override;

    // One call per songbook entry, in order, before Create.
    void AddSong(const TSongFile& song);
    // Opens the window on its screen at the first slide of the entry (0 for
    // the first slide of the show). False when there is no screen to show
    // it on; the window then stays hidden.
    bool Create(int startEntry = 0);

    // Before Create: the bus on which the screen saver is kept away
    // (the session bus unless set).
    void SetScreenSaverBus(const QDBusConnection& bus) { mBus = bus; }
    void SetClock(TClock clock) { mClock = std::move(clock); }

    // The screen the settings choose: the one holding "Origin", else the
    // nearest one; nullptr without screens.
    static QScreen* ScreenForOrigin(const QPoint& origin);
    // The arrow size for a window height: 2.5 % of it, made odd.
    static int ArrowSizeFor(int height);

    const TSlideShow& Show() const { return *mShow; }
    std::int16_t Request() const { return mRequest; }
    int ArrowSize() const { return mArrowSize; }
    bool CursorHidden() const { return mCursorHidden; }
    bool ProjectorBlankPending() const { return mBlankPending; }
    bool HasBackgroundPicture() const { return !mBackground.isNull(); }
    const TScreenSaverInhibitor* ScreenSaver() const { return mInhibitor.get(); }
    // The picture of the current slide as last drawn, and of the slide
    // before it while a transition runs.
    const QImage& SlideImage() const { return mSlide; }
    const QImage& PreviousImage() const { return mPrevious; }

    // Moves as the keys and mouse do: asks for the slide and repaints. With
    // a stage view open, both move: a song takes as many presses as it has
    // slides on the side that has more, and the other side changes slide
    // when its share of the song is reached.
    void Navigate(TRequest request);

    // The audience side shows only its background (the blank key, B); the
    // show goes on behind it and the stage view carries on.
    void SetBlanked(bool blanked);
    bool Blanked() const { return mBlanked; }

    // The stage view on its own monitor ("Stage View", "Stage Origin"),
    // opened with this window when the settings ask for it and the stage
    // monitor is not this window's; nullptr otherwise.
    CCX02StageWnd* Stage() const { return mStage.get(); }
    // The screen the stage view goes on, or nullptr for none.
    static QScreen* StageScreenFor(const TCXPrefValues& prefs, QScreen* audience);
    // Where the audience side stands: the songbook entry (-1 on a blank
    // slide) and the slide within the song.
    std::pair<int, int> AudiencePlace() const;

signals:
    // The window closed; the songs are gone.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Init();
    // The request as it came before any stage view: the audience side only.
    void MoveAudience(TRequest request);
    // Takes a pending move now (a second press before the first was shown).
    void ApplyPendingRequest();
    void OpenStage(QScreen* audience);
    void SyncStage();
    void CloseStage();
    int StepsOf(int song);
    int AudienceSlidesOf(int song);
    std::int64_t Now() const;
    bool HasTransition() const;
    bool IsNavigation(std::int16_t request) const;
    void EnsureImages();
    void LoadBackground();
    // Applies the pending request (or finishes a projector blank) and draws
    // the slide arrived at into the slide picture when asked.
    void SlideStep(bool draw);
    void DrawBackground(QPainter& painter);
    void DrawArrows(QPainter& painter);
    // The composition at progress m (0 to 1) of the transition.
    void ComposeTransition(double m);
    void SetCursorHidden(bool hidden);
    int StripTop() const;

    QPointer<QWidget> mMainWindow;
    TCXPrefValues mPrefs;
    std::unique_ptr<TSlideShow> mShow;
    std::optional<QDBusConnection> mBus;
    std::unique_ptr<TScreenSaverInhibitor> mInhibitor;
    TClock mClock;

    std::int16_t mRequest = kRequestNone;
    std::int64_t mTransitionStart = 0;
    std::int64_t mTransitionEnd = 0;
    QTimer mFrameTimer;
    QTimer mBlankTimer;

    // The slide, the previous slide and the composition of a transition.
    QImage mSlide;
    QImage mPrevious;
    QImage mCompose;
    QImage mBackground;
    // The background picture at the window's size ("Background Picture
    // Stretch"), made once.
    QImage mBackgroundStretched;
    bool mImagesMade = false;
    int mDpiX = 96;
    int mDpiY = 96;

    std::uint16_t mArrowSize = 0;
    bool mPainted = false;
    bool mCursorHidden = false;
    bool mBlankPending = false;
    bool mBlankDue = false;
    bool mClosed = false;
    bool mCreated = false;
    // Copies of the settings the window reads while it runs.
    std::int32_t mTransition = 0;
    bool mSlideProjector = false;
    bool mPictureCenter = false;
    bool mPictureStretch = false;

    std::unique_ptr<TNavigationKeys> mKeys;
    bool mBlanked = false;
    // The stage view, the songs as given (for it), the audience side's slide
    // counts per song, and the press within the current song.
    std::unique_ptr<CCX02StageWnd> mStage;
    std::vector<TSongFile> mSongs;
    std::unique_ptr<TSongSlides> mAudienceSlides;
    int mStep = 0;
    enum TStepAfterMove
    {
        kStepKeep,
        kStepStart, // the first press of the song arrived at
        kStepEnd    // its last press (going back)
    };
    TStepAfterMove mStepAfterMove = kStepKeep;
};
