// Loading a song file and decoding its bytes into the text the scanner walks.

#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Codepage.h"
#include "platform/Files.h"
#include "prefs/CXPrefs.h"
#include "song/SongFile.h"

namespace {

// Larger files are not songs; refusing them keeps the text length and the
// allocation within sensible bounds.
constexpr std::uint64_t kMaxSongFileSize = 256u * 1024u * 1024u;

bool SameModificationTime(const TFileStatus& a, const TFileStatus& b)
{
    return a.mtime == b.mtime && a.mtimeNsec == b.mtimeNsec;
}

// The file's first `size` bytes (as stat reported it) followed by 8 zero
// bytes; a file that shrank since leaves zeros. False when it cannot be opened
// or is no longer a regular file.
bool ReadBytes(const std::wstring& path, std::uint64_t size, std::string& bytes)
{
    // O_NONBLOCK: a file replaced by a pipe since stat must not hang the reader.
    const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    bytes.assign(size + 8, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes.data() + done, size - done);
        if (got > 0)
            done += static_cast<std::size_t>(got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    ::close(fd);
    return true;
}

std::wstring Decode(const std::string& buffer, std::size_t size, bool utf8Fallback)
{
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(buffer[i]); };
    const std::string_view bytes(buffer.data(), size);
    const unsigned char b0 = b(0), b1 = b(1), b2 = b(2), b3 = b(3);

    // 32-bit text with a mark. FF FE 00 00 is the little-endian mark; FE FF
    // 00 00 is read as a big-endian mark followed by big-endian units, and
    // 00 00 FE FF, the proper big-endian mark, likewise. Whole code points are
    // kept (wchar_t holds them), rather than only the low 16 bits of each unit.
    // A file of fewer than four bytes holds no 32-bit unit after the mark: it
    // is read as 16-bit text (an empty UTF-16 file with its mark).
    if (size >= 4) {
        if (b2 == 0 && b3 == 0 && b0 == 0xFF && b1 == 0xFE)
            return DecodeUtf32LE(bytes);
        if (b2 == 0 && b3 == 0 && b0 == 0xFE && b1 == 0xFF)
            return L"\uFEFF" + DecodeUtf32BE(bytes.substr(4));
        if (b0 == 0 && b1 == 0 && b2 == 0xFE && b3 == 0xFF)
            return DecodeUtf32BE(bytes);
    }

    // 16-bit text: a mark, or two ASCII-like characters at the start.
    const std::string_view units = bytes.substr(0, size & ~std::size_t(1));
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 != 0 && b1 == 0 && b2 != 0 && b3 == 0))
        return DecodeUtf16LE(units);
    if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 != 0 && b2 == 0 && b3 != 0))
        return DecodeUtf16BE(units);

    if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF)
        return DecodeUtf8(bytes);
    return utf8Fallback ? DecodeUtf8(bytes) : DecodeAnsi(bytes);
}

// Reads and decodes the file into a new text array (the byte-order mark is
// kept as U+FEFF). Returns the text length, 0 when nothing could be read.
std::uint32_t ReadSongText(TPath& path, boost::shared_array<wchar_t>& text, bool utf8Fallback)
{
    const std::wstring& name = path.Text();
    if (name.empty())
        return 0;
    TFileStatus& status = path.Status();
    if (!StatFile(name, status) || status.size == 0 || !status.isRegular || status.size > kMaxSongFileSize)
        return 0;
    std::string bytes;
    if (!ReadBytes(name, status.size, bytes))
        return 0;

    const std::wstring decoded = Decode(bytes, static_cast<std::size_t>(status.size), utf8Fallback);
    // The text ends at its first NUL; a text that starts with one keeps all
    // that was decoded (and shows nothing).
    std::size_t length = decoded.find(L'\0');
    if (length == 0 || length == std::wstring::npos)
        length = decoded.size();

    // Room for the appended line break and at least two NULs after it.
    boost::shared_array<wchar_t> array(new wchar_t[length + 4]());
    std::wmemcpy(array.get(), decoded.data(), length);
    if (length != 0 && array[length - 1] != L'\r' && array[length - 1] != L'\n') {
        array[length++] = L'\r';
        array[length++] = L'\n';
    }
    text = std::move(array);
    return static_cast<std::uint32_t>(length);
}

} // namespace

bool TSongFile::LoadText()
{
    const TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    bool utf8;
    {
        const auto lock = prefs.Lock();
        utf8 = prefs.songEncoding == L"UTF-8";
    }
    return LoadTextDecoding(utf8);
}

bool TSongFile::LoadText(const TCXPrefValues& prefs)
{
    return LoadTextDecoding(prefs.songEncoding == L"UTF-8");
}

bool TSongFile::LoadTextDecoding(bool utf8Fallback)
{
    if (mText) {
        // Re-read only a file that changed; a file that vanished keeps the text held.
        const std::wstring& name = mPath.Text();
        TFileStatus status;
        if (!name.empty() && StatFile(name, status) && !SameModificationTime(status, mFileStatus))
            ReleaseText();
    }
    if (!mText) {
        const std::wstring& name = mPath.Text();
        TFileStatus status;
        if (!name.empty() && StatFile(name, status)) {
            try {
                mTextLength = ReadSongText(mPath, mText, utf8Fallback);
            } catch (...) {
                ReleaseText();
            }
            mFileStatus = mPath.Status();
        }
    }
    return mTextLength > 0 && mText;
}

void TSongFile::ReleaseText()
{
    mText.reset();
    mTextLength = 0;
}
