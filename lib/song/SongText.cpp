// Loading a song file and decoding its bytes into the text the scanner walks.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Codepage.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "prefs/CXPrefs.h"
#include "song/SongBytes.h"
#include "song/SongFile.h"

namespace {

// Larger files are not songs; refusing them keeps the text length and the
// allocation within sensible bounds.
constexpr std::uint64_t kMaxSongFileSize = 256u * 1024u * 1024u;
// Zero bytes after the file's bytes: the first four bytes are defined even
// for short files, and the walk of the bytes finds NULs after the line break
// it may append.
constexpr std::size_t kPadding = 8;
constexpr std::size_t kInitialBufferSize = 64u * 1024u;
// A buffer grown for a larger file is given back after use.
constexpr std::size_t kKeptBufferSize = 1u << 20;

bool SameModificationTime(const TFileStatus& a, const TFileStatus& b)
{
    return a.mtime == b.mtime && a.mtimeNsec == b.mtimeNsec;
}

// The reading thread's byte buffer. A library scan reads thousands of small
// files in a row; one buffer serves them all.
class TReadBuffer
{
public:
    char* Get(std::size_t size)
    {
        if (size > mCapacity) {
            // Room for most songs at once, so that it is not grown song by song.
            const std::size_t capacity = std::max(size, kInitialBufferSize);
            mData = std::make_unique_for_overwrite<char[]>(capacity);
            mCapacity = capacity;
        }
        return mData.get();
    }
    void Trim()
    {
        if (mCapacity > kKeptBufferSize) {
            mData.reset();
            mCapacity = 0;
        }
    }

private:
    std::unique_ptr<char[]> mData;
    std::size_t mCapacity = 0;
};

TReadBuffer& ThreadReadBuffer()
{
    thread_local TReadBuffer buffer;
    return buffer;
}

// Opens the file for reading. O_NONBLOCK: a file replaced by a pipe since
// it was listed or stat'ed must not hang the reader.
int OpenForReading(const std::string& nativePath)
{
    return ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

int OpenForReadingAt(int folder, const char* name)
{
    return ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

// The first `size` bytes of the open file followed by zero bytes; a file
// that shrank since its status was taken leaves zeros.
void ReadOpenFile(int fd, std::uint64_t size, TSongBytes& bytes)
{
    const std::size_t total = static_cast<std::size_t>(size) + kPadding;
    char* const data = ThreadReadBuffer().Get(total);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, static_cast<std::size_t>(size) - done);
        if (got > 0)
            done += static_cast<std::size_t>(got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    std::memset(data + done, 0, total - done);
    bytes.data = data;
    bytes.size = static_cast<std::size_t>(size);
}

bool Readable(const TFileStatus& status)
{
    return status.size != 0 && status.isRegular && status.size <= kMaxSongFileSize;
}

// Whether a byte of a UTF-8 (utf8) or Windows-1252 text decodes to a stray
// control character: a C0 control other than tab and the line breaks, DEL,
// or a C1 control (UTF-8: C2 80 to C2 9F; Windows-1252: the five undefined
// bytes). next is the byte after it.
bool StrayControlByte(unsigned char b, unsigned char next, bool utf8)
{
    if (b < 0x20)
        return b != '\t' && b != '\n' && b != '\r';
    if (b == 0x7F)
        return true;
    if (utf8)
        return b == 0xC2 && next >= 0x80 && next <= 0x9F;
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Whether the bytes decode to any stray control character. Where the
// processor offers it, sixteen bytes are looked at at once: most blocks hold
// no byte below 0x20 but tabs and line breaks, no DEL and (UTF-8) no C2, or
// (Windows-1252) no byte above 0x7F, and need no closer look. The byte after
// the last one must be readable (the file's bytes are followed by zeros).
bool HoldsStrayControls(std::string_view body, bool utf8)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    const std::size_t size = body.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i last = _mm_set1_epi8(0x1F);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i c2 = _mm_set1_epi8(static_cast<char>(0xC2));
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, last), last); // at most 0x1F
        const __m128i spacing =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, cr));
        const __m128i suspect =
            _mm_or_si128(_mm_or_si128(_mm_andnot_si128(spacing, control), _mm_cmpeq_epi8(v, del)),
                         utf8 ? _mm_cmpeq_epi8(v, c2) : v);
        if (_mm_movemask_epi8(suspect) == 0)
            continue;
        for (std::size_t k = i; k < i + 16; ++k)
            if (StrayControlByte(bytes[k], bytes[k + 1], utf8))
                return true;
    }
#endif
    for (; i < size; ++i)
        if (StrayControlByte(bytes[i], bytes[i + 1], utf8))
            return true;
    return false;
}

// The decoded text in a new array with room for a line break and the NULs
// the scanner relies on. A byte-order mark is not part of the text: a first
// line that starts with "#" is a comment, and its chords keep their columns,
// whether or not the file carries a mark (files written here all do).
// controls tells how many stray control characters became U+FFFD.
std::uint32_t DecodeSongText(const TSongBytes& bytes, boost::shared_array<wchar_t>& text,
                             std::size_t& controls)
{
    const std::string_view all(bytes.data, bytes.size);
    boost::shared_array<wchar_t> array;
    std::size_t length = 0;
    // Decoded 16- and 32-bit texts are looked at character by character.
    bool mayHoldControls = true;

    if (bytes.encoding == TSongEncoding::Utf8 || bytes.encoding == TSongEncoding::Ansi) {
        std::string_view body = all.substr(bytes.markSize);
        // The text ends at its first NUL, which only a NUL byte decodes to. A
        // text that starts with one keeps all that was decoded (and shows
        // nothing).
        if (const void* nul = std::memchr(body.data(), 0, body.size()); nul && nul != body.data())
            body = body.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - body.data()));
        // Room for every byte as a character, a line break and NULs.
        array.reset(new wchar_t[body.size() + 4]);
        mayHoldControls = HoldsStrayControls(body, bytes.encoding == TSongEncoding::Utf8);
        if (bytes.encoding == TSongEncoding::Utf8) {
            length = DecodeUtf8Into(body, array.get());
        } else {
            DecodeAnsiInto(body, array.get());
            length = body.size();
        }
    } else {
        std::wstring decoded;
        if (bytes.encoding == TSongEncoding::Utf16LE || bytes.encoding == TSongEncoding::Utf16BE) {
            // Whole 16-bit units only.
            const std::string_view units = all.substr(0, all.size() & ~std::size_t(1)).substr(bytes.markSize);
            decoded = bytes.encoding == TSongEncoding::Utf16LE ? DecodeUtf16LE(units) : DecodeUtf16BE(units);
        } else {
            // Whole code points are kept (wchar_t holds them), rather than only
            // the low 16 bits of each unit.
            const std::string_view units = all.substr(bytes.markSize);
            decoded = bytes.encoding == TSongEncoding::Utf32LE ? DecodeUtf32LE(units) : DecodeUtf32BE(units);
        }
        length = decoded.find(L'\0');
        if (length == 0 || length == std::wstring::npos)
            length = decoded.size();
        array.reset(new wchar_t[length + 4]);
        std::wmemcpy(array.get(), decoded.data(), length);
    }

    wchar_t* const out = array.get();
    controls = mayHoldControls ? ReplaceStrayControls(out, length) : 0;
    std::wmemset(out + length, L'\0', 4);
    if (length != 0 && out[length - 1] != L'\r' && out[length - 1] != L'\n') {
        out[length++] = L'\r';
        out[length++] = L'\n';
    }
    text = std::move(array);
    return static_cast<std::uint32_t>(length);
}

} // namespace

void RecogniseSongEncoding(TSongBytes& bytes, bool utf8Fallback)
{
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes.data[i]); };
    const unsigned char b0 = b(0), b1 = b(1), b2 = b(2), b3 = b(3);
    bytes.markSize = 0;

    // 32-bit text with a mark. FF FE 00 00 is the little-endian mark; FE FF
    // 00 00 is read as a big-endian mark followed by big-endian units, and
    // 00 00 FE FF, the proper big-endian mark, likewise. A file of fewer than
    // four bytes holds no 32-bit unit after the mark: it is read as 16-bit
    // text (an empty UTF-16 file with its mark).
    if (bytes.size >= 4) {
        if (b2 == 0 && b3 == 0 && b0 == 0xFF && b1 == 0xFE) {
            bytes.encoding = TSongEncoding::Utf32LE;
            bytes.markSize = 4;
            return;
        }
        if ((b2 == 0 && b3 == 0 && b0 == 0xFE && b1 == 0xFF) ||
            (b0 == 0 && b1 == 0 && b2 == 0xFE && b3 == 0xFF)) {
            bytes.encoding = TSongEncoding::Utf32BE;
            bytes.markSize = 4;
            return;
        }
    }

    // 16-bit text: a mark, or two ASCII-like characters at the start.
    if (b0 == 0xFF && b1 == 0xFE) {
        bytes.encoding = TSongEncoding::Utf16LE;
        bytes.markSize = 2;
    } else if (b0 != 0 && b1 == 0 && b2 != 0 && b3 == 0) {
        bytes.encoding = TSongEncoding::Utf16LE;
    } else if (b0 == 0xFE && b1 == 0xFF) {
        bytes.encoding = TSongEncoding::Utf16BE;
        bytes.markSize = 2;
    } else if (b0 == 0 && b1 != 0 && b2 == 0 && b3 != 0) {
        bytes.encoding = TSongEncoding::Utf16BE;
    } else if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) {
        bytes.encoding = TSongEncoding::Utf8;
        bytes.markSize = 3;
    } else {
        bytes.encoding = utf8Fallback ? TSongEncoding::Utf8 : TSongEncoding::Ansi;
    }
    // A 16-bit mark in a file of fewer than two bytes cannot occur; a
    // one-byte file has zeros after it.
}

std::size_t ReplaceStrayControls(wchar_t* text, std::size_t length)
{
    std::size_t replaced = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Most characters lie between the C0 and C1 controls, or above them:
    // four at a time are passed over where the processor offers it.
    static_assert(sizeof(wchar_t) == 4);
    const __m128i lastC0 = _mm_set1_epi32(0x1F);
    const __m128i del = _mm_set1_epi32(0x7F);
    const __m128i lastC1 = _mm_set1_epi32(0x9F);
    for (; i + 4 <= length; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        // Printable ASCII, or above the C1 controls.
        const __m128i ascii = _mm_and_si128(_mm_cmpgt_epi32(v, lastC0), _mm_cmplt_epi32(v, del));
        const __m128i fine = _mm_or_si128(ascii, _mm_cmpgt_epi32(v, lastC1));
        if (_mm_movemask_epi8(fine) == 0xFFFF)
            continue;
        for (std::size_t k = i; k < i + 4; ++k)
            if (IsStrayControl(static_cast<std::uint32_t>(text[k]))) {
                text[k] = kReplacementChar;
                ++replaced;
            }
    }
#endif
    for (; i < length; ++i) {
        if (IsStrayControl(static_cast<std::uint32_t>(text[i]))) {
            text[i] = kReplacementChar;
            ++replaced;
        }
    }
    return replaced;
}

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

bool TSongFile::ReadFileBytes(bool utf8Fallback, TSongBytes& bytes, const TListedRegularFile* listed)
{
    const std::wstring& name = mPath.Text();
    if (name.empty())
        return false;
    try {
        if (listed) {
            // One lookup of the name instead of two; the open file tells
            // whether it is still a regular file.
            const TFileDescriptor fd(listed->folder >= 0 && listed->name
                                         ? OpenForReadingAt(listed->folder, listed->name)
                                         : OpenForReading(NativePath(name)));
            if (fd.IsOpen()) {
                if (!StatOpenFile(fd.Get(), mFileStatus))
                    return false;
                mPath.Status() = mFileStatus;
                if (!Readable(mFileStatus))
                    return false;
                ReadOpenFile(fd.Get(), mFileStatus.size, bytes);
                RecogniseSongEncoding(bytes, utf8Fallback);
                return true;
            }
            // Not to be opened: its status is kept all the same, if it has one.
        }
        const std::string native = NativePath(name);
        TFileStatus status;
        if (!StatFile(native, status))
            return false;
        // The status of every successful stat is kept, also when nothing can be read.
        mPath.Status() = status;
        mFileStatus = status;
        if (!Readable(status) || listed)
            return false;
        const TFileDescriptor fd(OpenForReading(native));
        TFileStatus opened;
        if (!fd.IsOpen() || !StatOpenFile(fd.Get(), opened) || !opened.isRegular)
            return false;
        ReadOpenFile(fd.Get(), status.size, bytes);
    } catch (...) {
        return false;
    }
    RecogniseSongEncoding(bytes, utf8Fallback);
    return true;
}

bool TSongFile::DecodeText(const TSongBytes& bytes)
{
    try {
        std::size_t controls = 0;
        mTextLength = DecodeSongText(bytes, mText, controls);
        mHasStrayControls = controls != 0;
    } catch (...) {
        mText.reset();
        mTextLength = 0;
        mHasStrayControls = false;
        ReleaseText();
    }
    return HasText();
}

bool TSongFile::LoadTextDecoding(bool utf8Fallback)
{
    if (mTextGiven) // the given text stands in for the file, which is never read
        return HasText();
    if (mText && !std::exchange(mTextFresh, false)) {
        // Re-read only a file that changed; a file that vanished keeps the text held.
        const std::wstring& name = mPath.Text();
        TFileStatus status;
        if (!name.empty() && StatFile(name, status) && !SameModificationTime(status, mFileStatus))
            ReleaseText();
    }
    if (!mText) {
        TSongReadScope scope;
        TSongBytes bytes;
        if (ReadFileBytes(utf8Fallback, bytes))
            DecodeText(bytes);
    }
    return mTextLength > 0 && mText;
}

void TSongFile::ReleaseText()
{
    if (!mTextGiven) {
        mText.reset();
        mTextLength = 0;
        mHasStrayControls = false;
    }
    mTextFresh = false;
    // What the last walk gathered goes with the text: a walk starts them
    // anew, and a songbook's printer would otherwise keep them for every song.
    mUsedChords.clear();
    mRecall.reset();
}

TSongReadScope::~TSongReadScope()
{
    ThreadReadBuffer().Trim();
}
