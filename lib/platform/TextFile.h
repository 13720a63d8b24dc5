#pragma once

// Writing text files the way Windows text mode does: a byte-order mark where
// the encoding has one, and every "\n" written as CR LF unless the caller asks
// for bare LF. A failure anywhere (open, write, flush, close) is remembered
// and reported by Close(), so a caller never mistakes a partial file for a
// complete one. A character the "ANSI" code page cannot hold is written as '?'
// and noted in LostCharacters(); that is not a failure.
//
// The file is replaced only by Close(), and only when everything was written
// (TAtomicFile): until then, and after any failure, the old file stays as it
// was.

#include "platform/AtomicFile.h"
#include "platform/Path.h"

#include <string>
#include <string_view>

enum class TTextEncoding
{
    Utf8Bom,   // EF BB BF, then UTF-8
    Ansi,      // Windows-1252, no mark
    Utf16LeBom // FF FE, then UTF-16LE
};

enum class TLineEnds
{
    CrLf, // "\n" -> "\r\n" (Windows text mode)
    Lf    // bytes as given
};

class TTextWriter
{
public:
    TTextWriter() = default;
    TTextWriter(const TTextWriter&) = delete;
    TTextWriter& operator=(const TTextWriter&) = delete;
    // Drops what was not closed: the old file stays. Call Close() to put the
    // new one in place.
    ~TTextWriter() = default;

    // Prepares the new file and writes the byte-order mark.
    bool Open(const TPath& path, TTextEncoding encoding, TLineEnds lineEnds = TLineEnds::CrLf);
    bool Open(const std::string& utf8Path, TTextEncoding encoding, TLineEnds lineEnds = TLineEnds::CrLf);

    bool Write(std::wstring_view text);
    // Bytes as they are, with no translation (for callers that encode themselves).
    bool WriteBytes(std::string_view bytes);
    // Puts the complete file in place; true only when every step since Open
    // succeeded. After a failure the old file is untouched.
    bool Close();
    // Closes without replacing anything: the old file stays.
    void Abandon();

    bool IsOpen() const { return mFile.IsOpen(); }
    bool Failed() const { return mFailed; }
    // errno of the first failure (0 when none or not known).
    int Error() const { return mFile.Error(); }
    // True after a character that the "ANSI" code page cannot hold was written as '?'.
    bool LostCharacters() const { return mLostCharacters; }

private:
    TAtomicFile mFile;
    TTextEncoding mEncoding = TTextEncoding::Utf8Bom;
    TLineEnds mLineEnds = TLineEnds::CrLf;
    bool mFailed = false;
    bool mLostCharacters = false;
};

// The whole file as bytes; false (and empty bytes) when it cannot be read.
bool ReadWholeFile(const TPath& path, std::string& bytes);
bool ReadWholeFile(const std::string& utf8Path, std::string& bytes);
