/*
 * Encodes wide text into a TAtomicFile and reads whole files back as raw bytes. Text passes from
 * Write through line-end translation and encoding to WriteBytes, which callers may also use
 * directly. Open must come first, as it resets the state; from then on a failure stays in mFailed,
 * and Close commits only while that is unset.
 */
#include "platform/TextFile.h"

#include "platform/Codepage.h"

#include <cstdio>
#include <memory>

bool TTextWriter::Open(const TPath& path, TTextEncoding encoding, TLineEnds lineEnds)
{
    return Open(path.NativeText(), encoding, lineEnds);
}

bool TTextWriter::Open(const std::string& utf8Path, TTextEncoding encoding, TLineEnds lineEnds)
{
    // Drops a file left unfinished by an earlier Open, so one writer can serve several files in
    // turn.
    mFile.Discard();
    mEncoding = encoding;
    mLineEnds = lineEnds;
    mFailed = false;
    mLostCharacters = false;
    if (!mFile.Open(utf8Path)) {
        mFailed = true;
        return false;
    }
    switch (encoding) {
    case TTextEncoding::Utf8Bom:
        return WriteBytes("\xEF\xBB\xBF");
    case TTextEncoding::Utf16LeBom:
        return WriteBytes("\xFF\xFE");
    case TTextEncoding::Ansi:
        break;
    }
    return true;
}

bool TTextWriter::Write(std::wstring_view text)
{
    if (!mFile.IsOpen()) {
        mFailed = true;
        return false;
    }
    std::wstring translated;
    // Every line feed gains a carriage return, even one that already has it: CR LF would become CR
    // CR LF, so callers pass bare line feeds.
    if (mLineEnds == TLineEnds::CrLf && text.find(L'\n') != std::wstring_view::npos) {
        translated.reserve(text.size() + 16);
        for (const wchar_t c : text) {
            if (c == L'\n')
                translated += L'\r';
            translated += c;
        }
        text = translated;
    }
    std::string bytes;
    switch (mEncoding) {
    case TTextEncoding::Utf8Bom:
        bytes = EncodeUtf8(text);
        break;
    case TTextEncoding::Utf16LeBom:
        bytes = EncodeUtf16LE(text);
        break;
    case TTextEncoding::Ansi:
        if (!EncodeAnsi(text, bytes))
            mLostCharacters = true;
        break;
    }
    return WriteBytes(bytes);
}

bool TTextWriter::WriteBytes(std::string_view bytes)
{
    if (!mFile.IsOpen()) {
        mFailed = true;
        return false;
    }
    if (!bytes.empty() && !mFile.Write(bytes))
        mFailed = true;
    // Reports the state since Open, not just this write: after one failure, later writes return
    // false as well.
    return !mFailed;
}

bool TTextWriter::Close()
{
    if (!mFile.IsOpen())
        return false;
    if (mFailed) {
        mFile.Discard();
        return false;
    }
    if (!mFile.Commit())
        mFailed = true;
    return !mFailed;
}

void TTextWriter::Abandon()
{
    mFile.Discard();
}

bool ReadWholeFile(const TPath& path, std::string& bytes)
{
    return ReadWholeFile(path.NativeText(), bytes);
}

bool ReadWholeFile(const std::string& utf8Path, std::string& bytes)
{
    bytes.clear();
    if (utf8Path.empty())
        return false;
    struct TCloser
    {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, TCloser> file(std::fopen(utf8Path.c_str(), "rb"));
    if (!file)
        return false;
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0)
        bytes.append(block, got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and a partial
    // read is dropped.
    if (std::ferror(file.get())) {
        bytes.clear();
        return false;
    }
    return true;
}
