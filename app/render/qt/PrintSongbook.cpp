#include "render/qt/PrintSongbook.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <malloc.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QMarginsF>
#include <QPdfWriter>

#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "platform/Version.h"
#include "render/PdfFinish.h"
#include "render/qt/QtSurface.h"
#include "song/SongTitles.h"

namespace {

// Fine enough for the layout arithmetic, which works in whole device units.
constexpr int kPdfResolution = 600;

// An unnamed file that only this process sees and that goes away with it:
// in the output's folder (the disk the export goes to), or in the temporary
// folder where that allows none. Read back through a mapping of its pages.
class TScratchFile
{
public:
    explicit TScratchFile(const std::string& nearPath)
    {
        const std::size_t slash = nearPath.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : nearPath.substr(0, slash);
        mFd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (mFd < 0) {
            const char* temp = std::getenv("TMPDIR");
            std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/cantabrix-pdf-XXXXXX";
            mFd = ::mkostemp(pattern.data(), O_CLOEXEC);
            if (mFd >= 0)
                ::unlink(pattern.c_str());
        }
        if (mFd < 0)
            mError = errno;
    }
    ~TScratchFile()
    {
        Unmap();
        if (mFd >= 0)
            ::close(mFd);
    }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;

    bool IsOpen() const { return mFd >= 0; }
    int Descriptor() const { return mFd; }
    int Error() const { return mError; }

    // Maps the file as it is now; false (Error() tells why) when it cannot.
    bool Map()
    {
        Unmap();
        struct stat status;
        if (::fstat(mFd, &status) != 0) {
            mError = errno;
            return false;
        }
        mSize = std::size_t(status.st_size);
        if (mSize == 0)
            return true;
        void* base = ::mmap(nullptr, mSize, PROT_READ, MAP_SHARED, mFd, 0);
        if (base == MAP_FAILED) {
            mError = errno;
            mSize = 0;
            return false;
        }
        mBase = static_cast<const char*>(base);
        return true;
    }
    std::string_view Bytes() const { return {mBase ? mBase : "", mSize}; }

    bool Append(std::string_view bytes)
    {
        Unmap();
        const off_t end = ::lseek(mFd, 0, SEEK_END);
        while (end >= 0 && !bytes.empty()) {
            const ssize_t n = ::write(mFd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                mError = n < 0 ? errno : EIO;
                return false;
            }
            bytes.remove_prefix(std::size_t(n));
        }
        return end >= 0;
    }

    // The pages read so far leave this process's memory; they stay in the
    // system's file cache and come back when read again.
    void Release()
    {
        if (mBase)
            ::madvise(const_cast<char*>(mBase), mSize, MADV_DONTNEED);
    }

private:
    void Unmap()
    {
        if (mBase)
            ::munmap(const_cast<char*>(mBase), mSize);
        mBase = nullptr;
        mSize = 0;
    }

    int mFd = -1;
    int mError = 0;
    const char* mBase = nullptr;
    std::size_t mSize = 0;
};

// The compacted file goes to the output as it is made, while the input's
// pages are let go every few thousand objects.
class TFileSink : public TPdfSink
{
public:
    TFileSink(TAtomicFile& file, TScratchFile& input) : mFile(file), mInput(input) {}

    bool Write(std::string_view bytes) override { return mFile.Write(bytes); }
    void ObjectRead() override
    {
        if (++mObjects % 2048 == 0)
            mInput.Release();
    }

private:
    TAtomicFile& mFile;
    TScratchFile& mInput;
    std::size_t mObjects = 0;
};

std::wstring DocumentTitle(const std::vector<TSongFile>& songs, const TPrintRequest& request)
{
    if (!request.documentTitle.empty() || songs.empty())
        return request.documentTitle;
    return songs.front().Title();
}

} // namespace

TPrintResult PrintSongbook(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                           QPaintDevice& device, const TPrintRequest& request, const TPaintOptions& pages)
{
    // An empty range starts no print job.
    if (!RequestError(request).empty()) {
        TPrintResult result;
        result.error = RequestError(request);
        return result;
    }
    TQtSurface surface(device);
    if (!surface.IsActive()) {
        TPrintResult result;
        result.deviceFailed = true;
        result.error = "cannot draw on the output device";
        return result;
    }
    return PaintSongbook(songs, prefs, surface, request, pages);
}

TPdfLabels SongbookPdfLabels(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                             const TPrintRequest& request, const std::vector<int>& startPages)
{
    TPdfLabels labels;
    labels.title = DocumentTitle(songs, request);
    if (songs.size() == 1)
        labels.author = MakeArtistText(songs.front().Artists());
    const std::wstring count = std::to_wstring(songs.size()) + (songs.size() == 1 ? L" song" : L" songs");
    if (request.tableOfContentsOnly)
        labels.subject = L"Table of contents of " + count;
    else if (songs.size() == 1)
        labels.subject = L"Song sheet";
    else
        labels.subject = L"Songbook of " + count;
    // The contents alone hold no song's first page.
    if (request.tableOfContentsOnly)
        return labels;
    // A page range prints its first page as the file's first.
    const bool ranged = request.fromPage != 0 || request.toPage != 0;
    const int first = request.fromPage > 0 ? int(request.fromPage) : 1;
    for (std::size_t i = 0; i < songs.size() && i < startPages.size(); ++i) {
        const int start = startPages[i];
        if (start < first || (ranged && std::uint32_t(start) > request.toPage))
            continue;
        TPdfBookmark mark;
        mark.title = songs[i].Title();
        if (mark.title.empty())
            mark.title = DisplayTitle(songs[i], prefs);
        mark.page = start - first + 1;
        labels.bookmarks.push_back(std::move(mark));
    }
    return labels;
}

QPageLayout::Orientation DefaultOrientation(const TCXPrefValues& prefs)
{
    if (prefs.devModeOrientation == 2)
        return QPageLayout::Landscape;
    if (prefs.devModeOrientation == 1)
        return QPageLayout::Portrait;
    return prefs.songsPerPage == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QPageSize::PageSizeId LocalePaper()
{
    locale_t locale = newlocale(LC_PAPER_MASK, "", locale_t(0));
    if (!locale)
        return QPageSize::A4;
    // glibc hands the paper size in millimetres as a number in the pointer.
    const auto width =
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
    const auto height =
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
    freelocale(locale);
    return width == 216 && height == 279 ? QPageSize::Letter : QPageSize::A4;
}

bool PaperFromName(std::string_view name, QPageSize::PageSizeId& paper)
{
    std::string lower(name);
    for (char& c : lower)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "a4") {
        paper = QPageSize::A4;
        return true;
    }
    if (lower == "letter") {
        paper = QPageSize::Letter;
        return true;
    }
    return false;
}

TPrintResult WritePdf(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                      const std::string& utf8Path, QPageSize::PageSizeId paper, const TPrintRequest& request)
{
    TPrintResult result;
    result.error = RequestError(request);
    if (!result.error.empty())
        return result;
    // The file is written beside its place and takes it only when complete,
    // so a failed export leaves an existing file as it was.
    TAtomicFile file;
    if (!file.Open(utf8Path)) {
        result.deviceFailed = true;
        result.error = "cannot write " + utf8Path + ": " + ErrorText(file.Error());
        return result;
    }
    // Qt's file goes to disk as it is drawn, and the finishing steps read it
    // from there, so a songbook of any length is never held in memory.
    TScratchFile scratch(file.Target());
    QFile qtFile;
    if (!scratch.IsOpen() || !qtFile.open(scratch.Descriptor(), QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
        result.deviceFailed = true;
        result.error = "cannot write " + utf8Path + ": " + ErrorText(scratch.Error());
        return result;
    }
    {
        QPdfWriter writer(&qtFile);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("Cantabrix ") + QString::fromStdWString(VersionText()));
        // Viewers show the title instead of the file name.
        writer.setTitle(QString::fromStdWString(DocumentTitle(songs, request)));
        writer.setPageLayout(QPageLayout(QPageSize(paper), DefaultOrientation(prefs), QMarginsF(0, 0, 0, 0)));
        result = PrintSongbook(songs, prefs, writer, request);
    }
    if (!qtFile.flush())
        result.deviceFailed = true;
    qtFile.close();
    // What laying out the pages took is free now: handed back to the system
    // before the finishing pass, the memory in use does not stack the two.
    ::malloc_trim(0);
    if (result.deviceFailed)
        result.error = "cannot write " + utf8Path;
    if (!result.ok)
        return result;
    // A file the finishing steps do not understand stays as Qt wrote it.
    std::string update;
    if (scratch.Map()) {
        // Nothing is written here; the sink lets go of what was read.
        TFileSink reading(file, scratch);
        if (PdfLabelsUpdate(scratch.Bytes(), SongbookPdfLabels(songs, prefs, request, result.startPages), update,
                            &reading))
            scratch.Append(update);
    }
    if (!scratch.Map()) {
        result.ok = false;
        result.deviceFailed = true;
        result.error = "cannot write " + utf8Path + ": " + ErrorText(scratch.Error());
        return result;
    }
    TFileSink sink(file, scratch);
    std::size_t written = 0;
    if (!CompactPdf(scratch.Bytes(), sink, written) && !file.Failed()) {
        // Not understood: the file as Qt wrote it, labelled where it could be.
        if (written == 0 || file.Open(utf8Path))
            file.Write(scratch.Bytes());
    }
    if (file.Failed() || !file.Commit()) {
        result.ok = false;
        result.deviceFailed = true;
        result.error = "cannot write " + utf8Path + ": " + ErrorText(file.Error());
    }
    return result;
}
