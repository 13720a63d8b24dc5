#pragma once

// Keeps the desktop's screen saver away while slides are shown, through the
// org.freedesktop.ScreenSaver service on the session bus. Calls never block:
// the cookie of an inhibition arrives later, and one released before it
// arrived is given back as soon as it does. Without a session bus, or
// without the service, nothing happens and nothing fails.

#include <QDBusConnection>
#include <QObject>
#include <QString>

class TScreenSaverInhibitor : public QObject
{
    Q_OBJECT
public:
    explicit TScreenSaverInhibitor(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                   QObject* parent = nullptr);
    ~TScreenSaverInhibitor() override;

    void Inhibit(const QString& application, const QString& reason);
    void Release();

    // An inhibition was asked for and not released.
    bool Wanted() const { return mWanted; }
    // The service granted it (a cookie is held).
    bool Held() const { return mHeld; }

signals:
    // The service answered an inhibition (granted or not).
    void answered(bool granted);

private:
    void SendUnInhibit(uint cookie);

    QDBusConnection mBus;
    bool mWanted = false;
    bool mHeld = false;
    bool mPending = false;
    uint mCookie = 0;
};
