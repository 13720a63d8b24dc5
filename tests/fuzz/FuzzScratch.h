#pragma once

// A folder of the fuzz target's own in the temporary folder ($TMPDIR, else
// /tmp), made on first use and removed with everything in it when the
// process ends normally (libFuzzer's own end included), so that a run leaves
// nothing behind. Settings a target saves go to a "home" inside it, never to
// the real user's (a replay run has set a home of its own already).

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fuzz {

inline const std::string& ScratchFolder()
{
    // Never destroyed: the handler that removes the folder runs after the
    // statics of the process are gone.
    static const std::string& folder = *new std::string([] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cx-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        const std::string home = pattern + "/home";
        std::filesystem::create_directory(home);
        ::setenv("CANTABRIX_HOME", home.c_str(), 0);
        return pattern;
    }());
    return folder;
}

// A file name inside the folder.
inline std::string ScratchFile(const std::string& name)
{
    return ScratchFolder() + "/" + name;
}

} // namespace fuzz
