// Test entry: every test process gets its own per-user folder, so no test
// ever reads or writes the real user's settings, chordrc or documents.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <unistd.h>

#ifdef CX_TEST_WITH_QAPPLICATION
#include <QApplication>
#endif

int main(int argc, char** argv)
{
    if (!std::setlocale(LC_CTYPE, ""))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    std::string home;
    std::string runtime;
    if (!std::getenv("CX_TEST_KEEP_HOME")) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cx-test-home-XXXXXX";
        if (char* dir = mkdtemp(pattern.data())) {
            home = dir;
            setenv("CANTABRIX_HOME", dir, 1);
        }
        // Qt's runtime folder; without one Qt makes "runtime-<user>" in the
        // temporary folder and leaves it there.
        std::string runtimePattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cx-test-runtime-XXXXXX";
        if (!std::getenv("XDG_RUNTIME_DIR")) {
            if (char* dir = mkdtemp(runtimePattern.data())) {
                runtime = dir;
                setenv("XDG_RUNTIME_DIR", dir, 1);
            }
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
#ifdef CX_TEST_WITH_QAPPLICATION
    // Widget tests drive real windows, which need the application object for
    // the whole run.
    QApplication app(argc, argv);
#endif
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (!home.empty())
        std::filesystem::remove_all(home, ignored);
    if (!runtime.empty())
        std::filesystem::remove_all(runtime, ignored);
    return result;
}
