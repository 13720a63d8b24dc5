#pragma once

// Lets the event loop run until the condition holds or the time is up, for
// window tests that wait on another thread or on the file system. Returns
// whether the condition held, for an ASSERT or EXPECT of the caller.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace cxtest {

template <class Condition> bool WaitUntil(Condition condition, int milliseconds = 5000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace cxtest
