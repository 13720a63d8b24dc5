#include "export/SongbookExport.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <utility>

#include "export/ChordProOutput.h"
#include "export/RTFOutput.h"
#include "export/SongHTMLer.h"
#include "export/SongPlaintexter.h"
#include "platform/Codepage.h"

namespace {

std::string ErrorText(int error)
{
    return error ? std::strerror(error) : "unknown error";
}

// A new empty file in the target's own folder, so that the finished file can
// be renamed into place (a rename never crosses file systems there).
bool CreateSibling(const std::string& target, std::string& sibling, int& error)
{
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%d.%u", int(getpid()), counter.fetch_add(1));
        sibling = folder + "." + name + suffix + ".part";
        const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // A file that is replaced keeps its permissions.
            struct stat old;
            if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
                ::fchmod(fd, old.st_mode & 07777);
            ::close(fd);
            return true;
        }
        if (errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    error = EEXIST;
    return false;
}

template <class Writer, class... Extra>
bool WriteWith(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs, const TPath& file,
               const TSongbookFileOptions& options, Extra&&... extra)
{
    Writer writer(file, prefs, std::forward<Extra>(extra)...);
    if (!writer.IsOpen())
        return false;
    for (const TSongFile& song : songs)
        writer.AddSong(song);
    writer.tableOfContentsOnly = options.tableOfContentsOnly;
    if constexpr (std::is_same_v<Writer, TSongPlaintexter>) {
        if (options.plainTextContents)
            writer.OutputTableOfContents();
    }
    bool ok = writer.OutputSongs();
    ok = writer.Close() && ok;
    return ok;
}

bool WriteFormat(TSongbookFileFormat format, const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                 const TPath& file, const TSongbookFileOptions& options)
{
    switch (format) {
    case TSongbookFileFormat::PlainText:
        return WriteWith<TSongPlaintexter>(songs, prefs, file, options);
    case TSongbookFileFormat::ChordPro:
        return WriteWith<TChordProOutput>(songs, prefs, file, options);
    case TSongbookFileFormat::Html:
        return WriteWith<TSongHTMLer>(songs, prefs, file, options);
    case TSongbookFileFormat::Rtf:
        return WriteWith<RTFOutput>(songs, prefs, file, options,
                                    TTextMeasurerFactory(&MakeScreenTextMeasurer));
    }
    return false;
}

} // namespace

bool WriteSongbookFile(TSongbookFileFormat format, const std::vector<TSongFile>& songs,
                       const TCXPrefValues& prefs, const TPath& output, const TSongbookFileOptions& options,
                       std::string& error)
{
    const std::string target = output.NativeText();
    if (target.empty()) {
        error = "no file name";
        return false;
    }
    std::string sibling;
    int openError = 0;
    if (!CreateSibling(target, sibling, openError)) {
        error = "cannot write " + target + ": " + ErrorText(openError);
        return false;
    }
    errno = 0;
    bool ok = false;
    try {
        ok = WriteFormat(format, songs, prefs, TPath(DecodeUtf8(sibling)), options);
    } catch (...) {
        ok = false;
    }
    const int writeError = errno;
    if (ok && std::rename(sibling.c_str(), target.c_str()) == 0)
        return true;
    const int renameError = ok ? errno : writeError;
    std::remove(sibling.c_str());
    error = (ok ? "cannot replace " : "writing failed: ") + target +
            (renameError ? ": " + ErrorText(renameError) : "");
    return false;
}
