/*
 * Asks the desktop over D-Bus to hold off its screen saver, and gives the cookie back once the
 * caller is done. Inhibit sends an asynchronous call; its answer arrives in the lambda, which
 * either keeps the cookie for Release or returns it at once. What the caller wants, what is under
 * way and what is held are tracked separately, so Inhibit and Release may come in any order.
 */
#include "fullscreen/ScreenSaverInhibitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

TScreenSaverInhibitor::TScreenSaverInhibitor(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), mBus(bus)
{
}

TScreenSaverInhibitor::~TScreenSaverInhibitor()
{
    Release();
}

void TScreenSaverInhibitor::Inhibit(const QString& application, const QString& reason)
{
    if (mWanted)
        return;
    mWanted = true;
    // An Inhibit that follows a Release while the first call is unanswered sends nothing new: the
    // answer under way finds mWanted true again and its cookie is kept.
    if (mPending || !mBus.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << application << reason;
    mPending = true;
    auto* watcher = new QDBusPendingCallWatcher(mBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        mPending = false;
        const QDBusPendingReply<uint> reply = *done;
        const bool granted = !reply.isError();
        if (granted) {
            if (mWanted) {
                mCookie = reply.value();
                mHeld = true;
            } else {
                // Released while the answer was on its way.
                SendUnInhibit(reply.value());
            }
        }
        emit answered(granted);
    });
}

void TScreenSaverInhibitor::Release()
{
    mWanted = false;
    if (!mHeld)
        return;
    // Cleared first, so a second Release, such as the destructor's, does not return the same
    // cookie twice.
    mHeld = false;
    SendUnInhibit(mCookie);
}

void TScreenSaverInhibitor::SendUnInhibit(uint cookie)
{
    if (!mBus.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    // No answer is awaited: the window is closing.
    mBus.send(call);
}
