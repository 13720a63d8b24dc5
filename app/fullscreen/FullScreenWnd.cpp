/*
 * Shows songs as full-screen slides by noting a request on input and carrying it out on a later
 * paint or before the next press. Create fixes the songs, the screen and the picture size;
 * Navigate then records moves through MoveAudience. ApplyPendingRequest has SlideStep move the
 * show and draw into mSlide, and paintEvent either shows that picture or blends it over mPrevious
 * in mCompose while a transition runs. With a stage window open, a song is walked in steps that
 * may turn the stage alone, and SyncStage keeps both sides together. Closing ends the show once,
 * whichever way it comes about.
 */
#include "fullscreen/FullScreenWnd.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "fullscreen/ScreenSaverInhibitor.h"
#include "fullscreen/SongSlides.h"
#include "fullscreen/StageWnd.h"
#include "render/qt/QtSurface.h"

namespace {

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Squared distance from a point to a rectangle (0 inside it).
qint64 DistanceSquared(const QRect& rect, const QPoint& point)
{
    const qint64 dx = point.x() < rect.left()    ? rect.left() - point.x()
                      : point.x() > rect.right() ? point.x() - rect.right()
                                                 : 0;
    const qint64 dy = point.y() < rect.top()      ? rect.top() - point.y()
                      : point.y() > rect.bottom() ? point.y() - rect.bottom()
                                                  : 0;
    return dx * dx + dy * dy;
}

// A restored wait cursor, however the scope ends.
class TWaitCursor
{
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so a copy would restore one cursor too many.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

CCX02FullScreenWnd::CCX02FullScreenWnd(QWidget* mainWindow)
    : CCX02FullScreenWnd(TSingleton<TCXPrefs>::Instance().Snapshot(), mainWindow)
{
}

// The main window is not passed on as the Qt parent, so this window is a top-level one whose
// deletion is left to whoever opened it. The pointer serves to bring the main window back to the
// front on closing.
CCX02FullScreenWnd::CCX02FullScreenWnd(const TCXPrefValues& prefs, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mMainWindow(mainWindow), mPrefs(prefs)
{
    Init();
}

CCX02FullScreenWnd::~CCX02FullScreenWnd()
{
    CloseStage();
    // A window deleted without having been closed has not been through closeEvent, so the show is
    // ended here instead.
    if (!mClosed && mShow)
        mShow->End();
}

void CCX02FullScreenWnd::Init()
{
    setWindowTitle(QStringLiteral("Full Screen View"));
    // Every pixel comes from the slide picture: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The program ends with its main window, whether or not slides are shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    mShow = std::make_unique<TSlideShow>(mPrefs);
    mKeys = std::make_unique<TNavigationKeys>(mPrefs);
    mTransition = mPrefs.transition;
    mSlideProjector = mPrefs.slideProjector;
    mPictureCenter = mPrefs.backgroundPictureCenter;
    mPictureStretch = mPrefs.backgroundPictureStretch;

    // Single shot: each frame of a transition starts the timer for the next one, so the painting
    // stops by itself when the transition is over.
    mFrameTimer.setSingleShot(true);
    connect(&mFrameTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    mBlankTimer.setSingleShot(true);
    // The timer only marks the blank as over; the slide is drawn by the repaint that follows,
    // through ApplyPendingRequest.
    connect(&mBlankTimer, &QTimer::timeout, this, [this] {
        mBlankDue = true;
        update();
    });
}

void CCX02FullScreenWnd::AddSong(const TSongFile& song)
{
    if (mCreated)
        return;
    // The song is kept as it came, chords included, because the stage window is built from this
    // list even when the audience gets the words alone.
    mSongs.push_back(song);
    // "Audience Chords" off: the audience sings from the words alone,
    // whatever each entry's "Print Chords".
    if (mPrefs.audienceChords) {
        mShow->AddSong(song);
    } else {
        TSongFile words(song);
        words.SetPrintChords(false);
        mShow->AddSong(words);
    }
}

QScreen* CCX02FullScreenWnd::StageScreenFor(const TCXPrefValues& prefs, QScreen* audience)
{
    if (!prefs.stageView || QGuiApplication::screens().size() < 2)
        return nullptr;
    QScreen* stage = ScreenForOrigin(QPoint(prefs.stageOriginX, prefs.stageOriginY));
    // When both origins lead to the same screen the stage would lie over the audience's slides, so
    // there is none.
    return stage == audience ? nullptr : stage;
}

QScreen* CCX02FullScreenWnd::ScreenForOrigin(const QPoint& origin)
{
    QScreen* nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        // An origin inside a screen has distance 0 and picks that screen. If its screen is gone,
        // the nearest one steps in, the first listed on a tie, and null comes back only when there
        // are no screens.
        const qint64 distance = DistanceSquared(screen->geometry(), origin);
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

int CCX02FullScreenWnd::ArrowSizeFor(int height)
{
    // The size is 2.5 percent of the height, made odd: 1080 gives 27, while 800 gives 20 and so
    // 21.
    int d = int(height * 2.5 / 100);
    if (d % 2 == 0)
        ++d;
    return d;
}

bool CCX02FullScreenWnd::Create(int startEntry)
{
    // A window is created once. The failure for want of a screen comes before mCreated is set, so
    // nothing has been laid out or shown by then.
    if (mCreated || mClosed)
        return false;
    QScreen* screen = ScreenForOrigin(QPoint(mPrefs.originX, mPrefs.originY));
    if (!screen)
        return false;
    mCreated = true;

    // The whole screen, also where the work area leaves room for panels:
    // the arrows and the footer at the slide's foot stay in view.
    const QRect area = screen->geometry();
    mShow->Complete(area.width(), area.height());
    mArrowSize = std::uint16_t(ArrowSizeFor(area.height()));
    // Both resolutions have to be known before EnsureImages, which stamps them on the pictures,
    // and they are kept at 1 or more.
    mDpiX = std::max(1, int(std::lround(screen->logicalDotsPerInchX())));
    mDpiY = std::max(1, int(std::lround(screen->logicalDotsPerInchY())));

    EnsureImages();
    mRequest = kRequestFirst;
    if (startEntry > 0) {
        // Reach the slide without drawing the ones before it (and without
        // their projector blanks); the first paint draws it.
        TQtSurface surface(mSlide);
        // After a successful seek the show stands just before the song, so a step to the next
        // slide lands on it. If the seek fails, the request for the first slide stays.
        if (mShow->SeekBeforeSong(startEntry, surface))
            mRequest = kRequestNext;
    }
    mTransitionStart = mTransitionEnd = Now();

    mInhibitor = std::make_unique<TScreenSaverInhibitor>(mBus.value_or(QDBusConnection::sessionBus()));
    mInhibitor->Inhibit(QStringLiteral("Cantabrix"), QStringLiteral("Showing songs full screen"));

    mStepAfterMove = kStepStart;
    // The stage comes after EnsureImages because its slide counts are laid out for the size of
    // mSlide. The step mode set above makes the first SyncStage begin at the song's first step.
    OpenStage(screen);

    setScreen(screen);
    setGeometry(area);
    SetCursorHidden(true);
    showFullScreen();
    raise();
    activateWindow();
    return true;
}

// --- The stage view ---

void CCX02FullScreenWnd::OpenStage(QScreen* audience)
{
    QScreen* screen = StageScreenFor(mPrefs, audience);
    if (!screen)
        return;
    mStage = std::make_unique<CCX02StageWnd>(mPrefs, mSongs, screen);
    // Keys pressed on the stage run through the same handler as keys pressed here, so either
    // window can have the focus.
    mStage->keyHandler = [this](QKeyEvent* event) { keyPressEvent(event); };
    mStage->clickHandler = [this](Qt::MouseButton button) {
        if (!mPrefs.mouseClickControl)
            return;
        if (button == Qt::LeftButton)
            Navigate(kRequestPrevious);
        else if (button == Qt::RightButton)
            Navigate(kRequestNext);
    };
    // Closing the stage closes the slides too. The call is queued so that the stage has finished
    // its own closing before CloseStage takes it apart.
    connect(mStage.get(), &CCX02StageWnd::closed, this,
            [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });

    // The audience side's slides per song, as its own show lays them out.
    mAudienceSlides = std::make_unique<TSongSlides>(mPrefs, mSlide.size(), mDpiX, mDpiY);
    for (const TSongFile& song : mSongs) {
        TSongFile copy(song);
        // This has to follow the same rule as AddSong: with chords in one layout and not in the
        // other, the slide counts would differ and the steps would drift from what the audience
        // sees.
        if (!mPrefs.audienceChords)
            copy.SetPrintChords(false);
        mAudienceSlides->AddSong(copy);
    }
    mStage->showFullScreen();
}

void CCX02FullScreenWnd::CloseStage()
{
    if (!mStage)
        return;
    // The member is null from here on, so a nested call finds no stage to close. The connection
    // and the handlers go before close(), or the stage's closed signal would ask this window to
    // close as well.
    CCX02StageWnd* stage = mStage.release();
    stage->disconnect(this);
    stage->keyHandler = nullptr;
    stage->clickHandler = nullptr;
    stage->close();
    stage->deleteLater();
    mAudienceSlides.reset();
}

// Returns the song's index and the slide's number within the song, both from 0, or -1 for the song
// on a slide without one.
std::pair<int, int> CCX02FullScreenWnd::AudiencePlace() const
{
    const std::vector<TSlide>& slides = mShow->Slides();
    if (slides.empty() || !slides[mShow->Position()].song)
        return {-1, 0};
    std::size_t position = mShow->Position();
    const TSongFileTOC* song = slides[position].song;
    int slide = 0;
    // Walks back to the song's first slide: at position 7, with 6 and 7 continuing 5, the slide
    // number is 2.
    while (position > 0 && slides[position].continuation) {
        --position;
        ++slide;
    }
    const auto& songs = mShow->Renderer().Songs();
    for (std::size_t i = 0; i < songs.size(); ++i)
        if (songs[i].get() == song)
            return {int(i), slide};
    return {-1, 0};
}

int CCX02FullScreenWnd::AudienceSlidesOf(int song)
{
    // At least 1, because the count is used as a divisor in SyncStage.
    return mAudienceSlides ? std::max(1, mAudienceSlides->Count(std::size_t(song))) : 1;
}

// A song takes as many presses as the side with more slides needs, so that neither side skips one:
// 2 audience slides and 5 stage slides make 5 steps.
int CCX02FullScreenWnd::StepsOf(int song)
{
    if (!mStage)
        return AudienceSlidesOf(song);
    return std::max(AudienceSlidesOf(song), mStage->SlideCount(std::size_t(song)));
}

void CCX02FullScreenWnd::SyncStage()
{
    if (!mStage)
        return;
    const auto [song, slide] = AudiencePlace();
    if (song < 0) {
        // On a blank slide the stage looks ahead to the song that follows.
        int next = -1;
        const std::vector<TSlide>& slides = mShow->Slides();
        const auto& songs = mShow->Renderer().Songs();
        // The search stops at the first later slide that has a song; behind the last song, next
        // stays -1.
        for (std::size_t p = mShow->Position() + 1; p < slides.size() && next < 0; ++p)
            for (std::size_t i = 0; i < songs.size(); ++i)
                if (slides[p].song && songs[i].get() == slides[p].song)
                    next = int(i);
        mStage->ShowBlank(next);
        return;
    }
    const int steps = StepsOf(song);
    const int audience = AudienceSlidesOf(song);
    // The presses that show this audience slide: the stage step stays
    // within them even when the counts were off.
    const int first = (slide * steps + audience - 1) / audience;
    // Both bounds are quotients rounded up, so the audience slides share out the steps without
    // gaps. With 5 steps and 2 audience slides, slide 0 has steps 0 to 2 and slide 1 has steps 3
    // and 4.
    const int last = std::max(first, ((slide + 1) * steps + audience - 1) / audience - 1);
    // Entering a song forwards begins at its first step, entering it backwards at its last. The
    // mode then falls back to keeping the step, so that a later sync does not move it again.
    if (mStepAfterMove == kStepStart)
        mStep = first;
    else if (mStepAfterMove == kStepEnd)
        mStep = last;
    mStepAfterMove = kStepKeep;
    mStep = std::clamp(mStep, first, last);
    const int stageSlides = mStage->SlideCount(std::size_t(song));
    // Spreads the stage's slides over the steps: with 3 steps and 2 stage slides, steps 0 and 1
    // show slide 0 and step 2 shows slide 1.
    mStage->ShowSlide(song, std::min(stageSlides - 1, mStep * stageSlides / steps));
}

// Blanking only covers the finished picture in paintEvent. The show can be moved on underneath,
// and lifting the blank reveals the slide it has reached by then.
void CCX02FullScreenWnd::SetBlanked(bool blanked)
{
    if (mBlanked == blanked)
        return;
    mBlanked = blanked;
    if (mStage)
        mStage->SetAudienceBlanked(blanked);
    update();
}

std::int64_t CCX02FullScreenWnd::Now() const
{
    // An mClock that is set replaces the steady clock and has to count in nanoseconds as well,
    // since the transition times are worked out in them.
    if (mClock)
        return mClock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool CCX02FullScreenWnd::HasTransition() const
{
    // The test relies on the transition kinds having consecutive values; for a setting outside the
    // range the slides change at once.
    return mTransition >= kTransitionAlphaBlend && mTransition <= kTransitionWipeTopToBottom;
}

bool CCX02FullScreenWnd::IsNavigation(std::int16_t request) const
{
    return request == kRequestNext || request == kRequestPrevious || request == kRequestFirst;
}

void CCX02FullScreenWnd::Navigate(TRequest request)
{
    if (!mCreated || mClosed)
        return;
    // A second press before the first was shown still counts.
    ApplyPendingRequest();
    if (!mStage) {
        MoveAudience(request);
        return;
    }
    // The place is read after the pending request was applied, since before that the show would
    // still report the slide being left.
    const auto [song, slide] = AudiencePlace();
    if (song >= 0 && request != kRequestFirst) {
        const int steps = StepsOf(song);
        const int target = mStep + (request == kRequestNext ? 1 : -1);
        if (target >= 0 && target < steps) {
            mStep = target;
            // This inverts the ranges in SyncStage: with 5 steps and 2 audience slides, step 2
            // gives 4 / 5 = 0 and step 3 gives 6 / 5 = 1. Going from 2 to 3 therefore moves both
            // sides, while going from 1 to 2 turns only the stage.
            if (target * AudienceSlidesOf(song) / steps != slide) {
                mStepAfterMove = kStepKeep;
                MoveAudience(request);
            } else {
                SyncStage();
            }
            return;
        }
    }
    // The step leaves the song, or the request goes to the very first slide. Going back has to
    // land on the last step of the song before, as turning back a page would.
    mStepAfterMove = request == kRequestPrevious ? kStepEnd : kStepStart;
    MoveAudience(request);
}

void CCX02FullScreenWnd::MoveAudience(TRequest request)
{
    // Nothing is drawn here. The transition's clock starts with the press, so a late repaint joins
    // the transition partway instead of stretching it.
    mRequest = request;
    mTransitionStart = Now();
    mTransitionEnd = mTransitionStart + std::int64_t(double(mPrefs.transitionTime) * 1e9);
    update();
}

// --- Pictures ---

void CCX02FullScreenWnd::EnsureImages()
{
    if (mImagesMade)
        return;
    TWaitCursor wait;
    const QSize size(std::max(1, mShow->Renderer().SlideWidth()),
                     std::max(1, mShow->Renderer().SlideHeight()));
    // The renderer measures margins and fonts by the picture's resolution,
    // which is the screen's.
    auto make = [&] {
        QImage image(size, QImage::Format_RGB32);
        // Qt stores the resolution in dots per metre: 96 dots an inch become 3780.
        image.setDotsPerMeterX(int(std::lround(mDpiX / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(mDpiY / 0.0254)));
        image.fill(ToQColor(mPrefs.colorBackground));
        return image;
    };
    mSlide = make();
    mPrevious = make();
    mCompose = make();
    // The background comes after the pictures because stretching it needs the size of mSlide.
    LoadBackground();
    mImagesMade = true;
}

void CCX02FullScreenWnd::LoadBackground()
{
    const QString path = QString::fromStdWString(mPrefs.backgroundPicture);
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    // Applies the orientation stored in the picture's metadata, which the reader otherwise leaves
    // alone.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    // A picture that cannot be read leaves the background colour alone.
    if (picture.isNull())
        return;
    mBackground = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Stretching is done once on loading, so that a slide change only has to copy the result.
    if (mPictureStretch)
        mBackgroundStretched =
            mBackground.scaled(mSlide.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void CCX02FullScreenWnd::DrawBackground(QPainter& painter)
{
    // The colour goes down first because the picture may be smaller than the slide or partly
    // transparent.
    painter.fillRect(mSlide.rect(), ToQColor(mPrefs.colorBackground));
    if (mBackground.isNull())
        return;
    if (mPictureStretch) {
        painter.drawImage(0, 0, mBackgroundStretched);
    } else if (mPictureCenter) {
        // A picture larger than the slide gets a negative offset and loses the same amount on
        // opposite sides.
        painter.drawImage((mSlide.width() - mBackground.width()) / 2,
                          (mSlide.height() - mBackground.height()) / 2, mBackground);
    } else {
        painter.drawImage(0, 0, mBackground);
    }
}

// The positions are columns of width d, counted from 10 pixels inside the edge, and
// mousePressEvent tests for the same columns, so both have to change together. With d = 27 the
// back arrow spans 64 to 91 and the closing cross 118 to 145.
void CCX02FullScreenWnd::DrawArrows(QPainter& painter)
{
    const int d = mArrowSize;
    const int yb = mSlide.height() - 10;
    const int xr = mSlide.width() - 10;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ToQColor(mPrefs.fsColors[kFontNormal]), 1));
    auto triangle = [&](QPoint a, QPoint b, QPoint c) {
        painter.drawLine(a, b);
        painter.drawLine(b, c);
        painter.drawLine(c, a);
    };
    if (!mShow->OnFirst()) {
        for (const int shift : {0, d / 2})
            triangle(QPoint(d + 10 + shift, yb), QPoint(d + 10 + shift, yb - d),
                     QPoint(10 + shift, yb - d / 2));
        triangle(QPoint(3 * d + 10, yb), QPoint(3 * d + 10, yb - d), QPoint(2 * d + 10, yb - d / 2));
    }
    if (!mShow->OnLast())
        triangle(QPoint(xr - d, yb), QPoint(xr - d, yb - d), QPoint(xr, yb - d / 2));
    painter.drawLine(QPoint(4 * d + 11, yb - 1), QPoint(5 * d + 10, yb - d));
    painter.drawLine(QPoint(4 * d + 11, yb - d + 1), QPoint(5 * d + 10, yb));
    painter.restore();
}

// --- Slide steps ---

void CCX02FullScreenWnd::SlideStep(bool draw)
{
    if (mClosed || mShow->Slides().empty())
        return;
    EnsureImages();
    TQtSurface surface(mSlide);
    const bool navigating = IsNavigation(mRequest);
    if (navigating) {
        // A slide still behind its projector blank is laid out first, so that
        // the renderer stays in step with the list.
        if (mBlankPending) {
            // Called with drawing off, Render does the layout without touching the picture.
            mShow->Render(surface, false);
            mBlankPending = false;
            mBlankDue = false;
            mBlankTimer.stop();
        }
        const TSlideShow::TMove move = mRequest == kRequestFirst  ? TSlideShow::kMoveFirst
                                       : mRequest == kRequestNext ? TSlideShow::kMoveNext
                                                                  : TSlideShow::kMovePrevious;
        mRequest = kRequestNone;
        // A move that fails leaves mSlide as it was, so there is nothing to draw, and the stage
        // keeps its step.
        if (!mShow->Move(move, surface)) {
            mStepAfterMove = kStepKeep;
            return; // past the end: the last slide stays
        }
        // The stage can follow only now, because it looks up the show's new position.
        SyncStage();
    } else if (!mBlankPending) {
        return;
    }

    if (draw)
        DrawBackground(surface.Painter());
    if (mShow->Current().song) {
        // Only a step that navigates stops at the blank. When the timer has run out, SlideStep is
        // called again without a navigation request, gets past this test and draws the song over a
        // fresh background.
        if (draw && mSlideProjector && navigating) {
            // The projector's dark moment: the background alone for now.
            mBlankPending = true;
            mBlankDue = false;
            return;
        }
        mBlankPending = false;
        mBlankDue = false;
        surface.SelectPen(TPen{kPenSolid, 1, mPrefs.colorForeground});
        surface.SetTextColor(mPrefs.colorForeground);
        mShow->Render(surface, draw);
    }
    // Slides without a song get their arrows too, while a projector blank has returned before this
    // point.
    if (draw && mPrefs.showArrows)
        DrawArrows(surface.Painter());
}

void CCX02FullScreenWnd::ComposeTransition(double m)
{
    const int width = mSlide.width();
    const int height = mSlide.height();
    QPainter painter(&mCompose);
    // Source mode copies the pixels outright, so nothing of the frame composed before shows
    // through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, mPrevious);
    switch (mTransition) {
    case kTransitionAlphaBlend: {
        // The opacity moves in steps of 1/255, so m = 0.5 gives 127. The last stretch is raised to
        // full 255, so that the final frame holds no trace of the old slide.
        const double alpha = m * 255.0 > 254.9 ? 255.0 : double(int(m * 255.0));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(alpha / 255.0);
        painter.drawImage(0, 0, mSlide);
        break;
    }
    case kTransitionWipeDiagonal: {
        // Source and target are the same rectangle, so the new slide is uncovered in place and
        // does not slide in. At m = 0.25 a slide of 1920 by 1080 shows its top left 480 by 270.
        const QRect part(0, 0, int(width * m), int(height * m));
        painter.drawImage(part, mSlide, part);
        break;
    }
    case kTransitionWipeLeftToRight: {
        const QRect part(0, 0, int(width * m), height);
        painter.drawImage(part, mSlide, part);
        break;
    }
    case kTransitionWipeTopToBottom: {
        const QRect part(0, 0, width, int(height * m));
        painter.drawImage(part, mSlide, part);
        break;
    }
    default:
        painter.drawImage(0, 0, mSlide);
        break;
    }
}

void CCX02FullScreenWnd::ApplyPendingRequest()
{
    // Until the first paint the request is left to paintEvent, which shows the first slide without
    // a transition.
    if (!mCreated || mClosed || !mImagesMade || !mPainted)
        return;
    const bool navigating = IsNavigation(mRequest);
    // There are two reasons to draw: a move was asked for, or the delay of a projector blank has
    // run out.
    if (navigating || (mBlankPending && mBlankDue)) {
        const bool transition = HasTransition() && mPainted;
        // The previous picture shares the slide's pixels until the step
        // draws the new slide.
        if (transition)
            mPrevious = mSlide;
        SlideStep(true);
        if (transition) {
            // SlideStep has cleared the navigation request, and this value makes paintEvent start
            // the frames. For a move, the times set in MoveAudience still hold.
            mRequest = kRequestTransition;
            // The slide behind a projector blank fades in from the blank.
            if (!navigating) {
                mTransitionStart = Now();
                mTransitionEnd = mTransitionStart + std::int64_t(double(mPrefs.transitionTime) * 1e9);
            }
        }
    }
}

void CCX02FullScreenWnd::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (!mCreated || mClosed || !mImagesMade) {
        // The widget is declared opaque, so Qt clears nothing, and this path has to cover the
        // whole area itself.
        painter.fillRect(rect(), ToQColor(mPrefs.colorBackground));
        return;
    }
    if (!mPainted && IsNavigation(mRequest)) {
        // The first slide, drawn without a transition.
        SlideStep(true);
    }
    ApplyPendingRequest();

    if (mPainted && mRequest >= kRequestTransition && mRequest < 200) {
        const std::int64_t now = Now();
        double m = 1.0;
        // A transition without duration keeps m at 1 and is over in its first frame. Otherwise m
        // follows the clock and not a count of frames, so slow painting drops frames but does not
        // lengthen the transition.
        if (mTransitionEnd > mTransitionStart)
            m = std::clamp(double(now - mTransitionStart) / double(mTransitionEnd - mTransitionStart), 0.0,
                           1.0);
        ComposeTransition(m);
        painter.drawImage(0, 0, mCompose);
        if (m >= 0.999) {
            mRequest = kRequestNone;
        } else {
            mRequest = kRequestTransitionRunning;
            mFrameTimer.start(kFrameInterval);
        }
    } else {
        painter.drawImage(0, 0, mSlide);
        mPainted = true;
        if (!IsNavigation(mRequest))
            mRequest = kRequestNone;
    }
    // The delay runs from the first paint that shows the blank. The isActive test keeps further
    // repaints, such as the frames of a transition, from starting it over.
    if (mBlankPending && !mBlankDue && !mBlankTimer.isActive())
        mBlankTimer.start(std::max(0, mPrefs.slideProjectorDelayMs));
    // Painted last, so that slides and transitions go on beneath it.
    if (mBlanked)
        painter.fillRect(rect(), ToQColor(mPrefs.colorBackground));
}

// --- Keys and mouse ---

void CCX02FullScreenWnd::keyPressEvent(QKeyEvent* event)
{
    switch (mKeys->ActionFor(*event)) {
    case TNavigationKeys::kNext:
        Navigate(kRequestNext);
        break;
    case TNavigationKeys::kPrevious:
        Navigate(kRequestPrevious);
        break;
    case TNavigationKeys::kFirst:
        Navigate(kRequestFirst);
        break;
    case TNavigationKeys::kClose:
        // This handler may be running inside the stage's keyHandler, which CloseStage clears.
        // Queuing the close lets the handler return first.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        break;
    case TNavigationKeys::kBlank:
        SetBlanked(!mBlanked);
        break;
    case TNavigationKeys::kRepeat:
        // Holding a pedal down turns one slide, not the whole song.
        break;
    case TNavigationKeys::kNone:
        // Keys without a meaning here go to the base class, and the return skips accept() so that
        // they can travel on.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

int CCX02FullScreenWnd::StripTop() const
{
    // On a screen 1080 high with arrows of 27, the strip begins at 1043.
    return height() - mArrowSize - 10;
}

void CCX02FullScreenWnd::mousePressEvent(QMouseEvent* event)
{
    if (!mCreated || mClosed)
        return;
    const QPoint at = event->position().toPoint();
    const int d = mArrowSize;
    const bool inStrip = at.y() >= StripTop();
    if (mPrefs.showArrows && inStrip) {
        // While the arrows are shown, the strip belongs to them: other buttons and clicks between
        // the arrows do nothing.
        if (event->button() != Qt::LeftButton)
            return;
        const int x = at.x();
        // These are the columns of DrawArrows. With d = 27 the cross takes 118 to 144; the arrow
        // to the first slide takes everything below 50, and the arrow to the next slide everything
        // up to the right edge, so a click in the corner still counts. An arrow that is not drawn
        // does not react either.
        if (x >= 4 * d + 10 && x < 5 * d + 10) {
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        } else if (!mShow->OnFirst() && x < d / 2 + d + 10) {
            Navigate(kRequestFirst);
        } else if (!mShow->OnFirst() && x >= 2 * d + 10 && x < 3 * d + 10) {
            Navigate(kRequestPrevious);
        } else if (!mShow->OnLast() && x >= width() - 10 - d) {
            Navigate(kRequestNext);
        }
        return;
    }
    // Left goes back and right goes forward, as on the stage. The strip is left out even when no
    // arrows are drawn in it.
    if (mPrefs.mouseClickControl && !inStrip) {
        if (event->button() == Qt::LeftButton)
            Navigate(kRequestPrevious);
        else if (event->button() == Qt::RightButton)
            Navigate(kRequestNext);
    }
}

void CCX02FullScreenWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The pointer shows over the strip only when there are arrows to aim at.
    const bool overSlide = rect().contains(at) && (at.y() < StripTop() || !mPrefs.showArrows);
    SetCursorHidden(overSlide);
}

void CCX02FullScreenWnd::leaveEvent(QEvent* /*event*/)
{
    SetCursorHidden(false);
}

void CCX02FullScreenWnd::SetCursorHidden(bool hidden)
{
    // Mouse moves arrive in quick succession, so the cursor is touched only when its state
    // changes.
    if (hidden == mCursorHidden)
        return;
    mCursorHidden = hidden;
    if (hidden)
        setCursor(Qt::BlankCursor);
    else
        unsetCursor();
}

// --- Closing ---

void CCX02FullScreenWnd::closeEvent(QCloseEvent* event)
{
    // A second close finds the flag set and is merely accepted, so the show does not end twice and
    // closed() is not emitted again.
    if (!mClosed) {
        mClosed = true;
        mFrameTimer.stop();
        mBlankTimer.stop();
        CloseStage();
        mShow->End();
        if (mInhibitor)
            mInhibitor->Release();
        SetCursorHidden(false);
        // The window may live on until the event loop deletes it, so the screen-sized pictures are
        // freed now. With mImagesMade cleared, a late paint only fills in the background colour.
        mSlide = mPrevious = mCompose = QImage();
        mBackground = mBackgroundStretched = QImage();
        mImagesMade = false;
        if (mMainWindow) {
            mMainWindow->raise();
            mMainWindow->activateWindow();
        }
        // Emitted after the clean-up, so a listener that schedules the deletion meets a window
        // that has let go of its stage, timers and pictures.
        emit closed();
    }
    event->accept();
}
