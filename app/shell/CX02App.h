#pragma once

// The application object of CX02: prepares the process-wide settings and
// chord table, reads the command line, runs the main window and tidies up
// after it.

#include "settings/StartupOptions.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Number of running worker threads (the song-folder scan and output jobs).
// A thread counts itself for its whole body; TBackgroundJob does both steps.
std::atomic<int32_t>& BackgroundJobCount();

class TBackgroundJob
{
public:
    TBackgroundJob() { BackgroundJobCount().fetch_add(1); }
    ~TBackgroundJob() { BackgroundJobCount().fetch_sub(1); }
    TBackgroundJob(const TBackgroundJob&) = delete;
    TBackgroundJob& operator=(const TBackgroundJob&) = delete;
};

// Waits the given time while the user-interface thread keeps handling
// events; returns early (true) once `done` says so.
bool WaitDispatching(int milliseconds, const std::function<bool()>& done = {});

class CCX02App
{
public:
    // arguments: the command-line arguments without the program name.
    explicit CCX02App(std::vector<std::wstring> arguments);

    // Settings, chord table, command line, the main window until it closes,
    // then the chord definitions written back. Returns the exit code.
    int Run();

    // The steps of Run before the window exists (exposed for tests).
    static TStartupOptions InitInstance(const std::vector<std::wstring>& arguments);
    static void ExitInstance();

private:
    std::vector<std::wstring> mArguments;
};
