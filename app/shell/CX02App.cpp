#include "shell/CX02App.h"

#include "chords/CXChords.h"
#include "prefs/CXPrefs.h"
#include "shell/CX02Dlg.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

std::atomic<int32_t>& BackgroundJobCount()
{
    static std::atomic<int32_t> count{0};
    return count;
}

bool WaitDispatching(int milliseconds, const std::function<bool()>& done)
{
    QDeadlineTimer deadline(milliseconds);
    while (true) {
        if (done && done())
            return true;
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            return done && done();
        // Sleeps in the event loop, in short slices so that `done` is seen soon.
        QEventLoop loop;
        QTimer::singleShot(int(std::min<qint64>(remaining, 10)), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

CCX02App::CCX02App(std::vector<std::wstring> arguments) : mArguments(std::move(arguments)) {}

TStartupOptions CCX02App::InitInstance(const std::vector<std::wstring>& arguments)
{
    // The all-songs transposition always starts at 0.
    TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    {
        auto lock = prefs.Lock();
        prefs.transpose = 0;
    }
    Cantabrix::TCXChords::Instance();
    return ParseCommandLine(CommandLineFromArguments(arguments));
}

void CCX02App::ExitInstance()
{
    Cantabrix::TCXChords::Instance().WriteChordrc();
    // Jobs the user let go on in the background finish before the process ends.
    while (BackgroundJobCount().load() > 0)
        WaitDispatching(500);
}

int CCX02App::Run()
{
    const TStartupOptions options = InitInstance(mArguments);
    {
        CCX02Dlg dlg(options);
        dlg.show();
        dlg.ApplyStartupWindowState();
        QApplication::exec();
    }
    ExitInstance();
    return 0;
}
