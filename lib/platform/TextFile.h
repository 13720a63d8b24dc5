#pragma once

// Writing text files the way Windows text mode does: a byte-order mark where
// the encoding has one, and every "\n" written as CR LF unless the caller asks
// for bare LF. A failure anywhere (open, write, flush, close) is remembered
// and reported by Close(), so a caller never mistakes a partial file for a
// complete one. A character the "ANSI" code page cannot hold is written as '?'
// and noted in LostCharacters(); that is not a failure.

#include "platform/Path.h"

#include <cstdio>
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
    ~TTextWriter(); // closes without reporting; call Close() to learn the result

    // Creates or truncates the file and writes the byte-order mark.
    bool Open(const TPath& path, TTextEncoding encoding, TLineEnds lineEnds = TLineEnds::CrLf);
    bool Open(const std::string& utf8Path, TTextEncoding encoding, TLineEnds lineEnds = TLineEnds::CrLf);

    bool Write(std::wstring_view text);
    // Bytes as they are, with no translation (for callers that encode themselves).
    bool WriteBytes(std::string_view bytes);
    // Flushes and closes; true only when every step since Open succeeded.
    bool Close();

    bool IsOpen() const { return m_file != nullptr; }
    bool Failed() const { return m_failed; }
    // True after a character that the "ANSI" code page cannot hold was written as '?'.
    bool LostCharacters() const { return m_lostCharacters; }

private:
    std::FILE* m_file = nullptr;
    TTextEncoding m_encoding = TTextEncoding::Utf8Bom;
    TLineEnds m_lineEnds = TLineEnds::CrLf;
    bool m_failed = false;
    bool m_lostCharacters = false;
};

// The whole file as bytes; false (and empty bytes) when it cannot be read.
bool ReadWholeFile(const TPath& path, std::string& bytes);
bool ReadWholeFile(const std::string& utf8Path, std::string& bytes);
