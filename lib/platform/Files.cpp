/*
 * Reads file status, creates temporary files and works out where settings, documents, songs and
 * the program's own data lie. Paths are handled inside as bytes and pass through DecodeFileName
 * and EncodeFileName at the wide-string functions, so names that are not UTF-8 survive.
 * CANTABRIX_HOME, when set, goes before the XDG settings and the home folder for both settings and
 * documents. The environment is read again on every call, and the folders returned are neither
 * created nor checked for existence.
 */
#include "platform/Files.h"

#include "platform/Codepage.h"
#include "platform/FileNames.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string EnvValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string StripTrailingSlashes(std::string path)
{
    // The size test keeps the root folder: "/home/ann//" becomes "/home/ann", but "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeFolder()
{
    std::string home = EnvValue("HOME");
    // An empty HOME counts as unset, and the user database is asked instead.
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    return StripTrailingSlashes(home);
}

std::string OverrideHome()
{
    return StripTrailingSlashes(EnvValue("CANTABRIX_HOME"));
}

std::string XdgConfigHome()
{
    // The XDG rules ignore a relative value.
    const std::string xdg = EnvValue("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg.front() == '/')
        return StripTrailingSlashes(xdg);
    const std::string home = HomeFolder();
    // Without a home folder the result stays empty; adding the suffix anyway would name a folder
    // in the root.
    return home.empty() ? std::string() : home + "/.config";
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/..."
// or XDG_DOCUMENTS_DIR="/absolute/...", with shell escapes inside the quotes.
std::string DocumentsFromUserDirs(const std::string& configHome, const std::string& home)
{
    if (configHome.empty())
        return {};
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    // When the file cannot be opened the first read fails, and the result is empty like that of a
    // file without the entry.
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        // The key includes the opening quote, so an unquoted value is passed over, as is a line
        // commented out with '#'.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value;
        bool closed = false;
        for (std::size_t i = start + key.size(); i < line.size(); ++i) {
            // The character after a backslash is taken literally, so an escaped quote does not end
            // the value.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value.push_back(line[++i]);
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value.push_back(line[i]);
            }
        }
        if (!closed)
            continue;
        // The name must end after $HOME: with home "/home/ann", "$HOME/Music" becomes
        // "/home/ann/Music", while "$HOMEWORK/x" is left alone and then refused below as not
        // absolute.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty())
                continue;
            value = home + value.substr(5);
        }
        // The first line that gives an absolute path wins; a relative one is skipped and the
        // search goes on.
        if (!value.empty() && value.front() == '/')
            return StripTrailingSlashes(value);
    }
    return {};
}

std::wstring Wide(const std::string& path)
{
    return DecodeFileName(path);
}

void FillStatus(const struct stat& st, TFileStatus& status)
{
    status.exists = true;
    status.isRegular = S_ISREG(st.st_mode);
    status.isDirectory = S_ISDIR(st.st_mode);
    status.size = std::uint64_t(st.st_size);
    status.mtime = std::int64_t(st.st_mtim.tv_sec);
    status.mtimeNsec = st.st_mtim.tv_nsec;
    status.atime = std::int64_t(st.st_atim.tv_sec);
    status.atimeNsec = st.st_atim.tv_nsec;
    status.mode = std::uint32_t(st.st_mode);
}

} // namespace

bool StatFile(const std::string& utf8Path, TFileStatus& status)
{
    // Cleared first, so that a failed call leaves nothing from an earlier file.
    status = TFileStatus();
    struct stat st;
    // stat follows symbolic links: the status is that of the target, and a dangling link counts as
    // a failure.
    if (utf8Path.empty() || ::stat(utf8Path.c_str(), &st) != 0)
        return false;
    FillStatus(st, status);
    return true;
}

bool StatOpenFile(int fd, TFileStatus& status)
{
    status = TFileStatus();
    struct stat st;
    // Asks about the open file itself, so the answer holds even if its path has since been renamed
    // or replaced.
    if (::fstat(fd, &st) != 0)
        return false;
    FillStatus(st, status);
    return true;
}

bool StatFile(std::wstring_view path, TFileStatus& status)
{
    return StatFile(NativePath(path), status);
}

std::string NativePath(std::wstring_view path)
{
    return EncodeFileName(path);
}

std::string TempFolder()
{
    const std::string tmp = StripTrailingSlashes(EnvValue("TMPDIR"));
    return tmp.empty() ? std::string("/tmp") : tmp;
}

bool CreateTempFile(std::string_view prefix, std::string& utf8Path)
{
    std::string pattern = TempFolder() + "/" + std::string(prefix) + "XXXXXX";
    // mkstemp writes the chosen name over the six X's in place and creates the file, which keeps
    // the name taken after the descriptor is closed. Removing the file is left to the caller.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    ::close(fd);
    utf8Path = pattern;
    return true;
}

bool CreateTempFile(std::wstring_view prefix, std::wstring& path)
{
    std::string utf8;
    if (!CreateTempFile(std::string_view(NativePath(prefix)), utf8))
        return false;
    path = Wide(utf8);
    return true;
}

std::wstring ConfigFolder()
{
    const std::string override = OverrideHome();
    if (!override.empty())
        return Wide(override + "/config");
    return Wide(XdgConfigHome());
}

std::wstring DocumentsFolder()
{
    const std::string override = OverrideHome();
    if (!override.empty())
        return Wide(override + "/Documents");
    const std::string home = HomeFolder();
    std::string documents = DocumentsFromUserDirs(XdgConfigHome(), home);
    // Reached when user-dirs.dirs is missing or has no usable entry.
    if (documents.empty() && !home.empty())
        documents = home + "/Documents";
    return Wide(documents);
}

std::wstring DefaultSongsFolder()
{
    const std::wstring documents = DocumentsFolder();
    // An empty documents folder is passed on as empty, or the songs would end up directly under
    // the root.
    return documents.empty() ? std::wstring() : documents + L"/Cantabrix Songs";
}

std::wstring ProgramFolder()
{
    std::string buffer(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path without an error and adds no terminating zero. A completely filled
    // buffer may therefore hold a shortened path and is refused.
    if (length <= 0 || std::size_t(length) >= buffer.size())
        return {};
    buffer.resize(std::size_t(length));
    const std::size_t slash = buffer.rfind('/');
    if (slash == std::string::npos)
        return {};
    // A program directly in the root has its only slash at 0, where substr would give an empty
    // folder.
    return Wide(slash == 0 ? std::string("/") : buffer.substr(0, slash));
}

std::wstring ProgramDataFolder()
{
    const std::wstring program = ProgramFolder();
    const std::wstring bin = L"/bin";
    // "/usr/bin" leads to "/usr/share/cantabrix". The comparison includes the slash, so
    // "/opt/robin" does not match, and a folder that is just "/bin" is returned unchanged.
    if (program.size() > bin.size() && program.compare(program.size() - bin.size(), bin.size(), bin) == 0)
        return program.substr(0, program.size() - bin.size()) + L"/share/cantabrix";
    return program;
}

std::wstring FallbackSongsFolder()
{
    return ProgramDataFolder() + L"/Songs";
}
