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
    m_file.Discard();
    m_encoding = encoding;
    m_lineEnds = lineEnds;
    m_failed = false;
    m_lostCharacters = false;
    if (!m_file.Open(utf8Path)) {
        m_failed = true;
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
    if (!m_file.IsOpen()) {
        m_failed = true;
        return false;
    }
    std::wstring translated;
    if (m_lineEnds == TLineEnds::CrLf && text.find(L'\n') != std::wstring_view::npos) {
        translated.reserve(text.size() + 16);
        for (const wchar_t c : text) {
            if (c == L'\n')
                translated += L'\r';
            translated += c;
        }
        text = translated;
    }
    std::string bytes;
    switch (m_encoding) {
    case TTextEncoding::Utf8Bom:
        bytes = EncodeUtf8(text);
        break;
    case TTextEncoding::Utf16LeBom:
        bytes = EncodeUtf16LE(text);
        break;
    case TTextEncoding::Ansi:
        if (!EncodeAnsi(text, bytes))
            m_lostCharacters = true;
        break;
    }
    return WriteBytes(bytes);
}

bool TTextWriter::WriteBytes(std::string_view bytes)
{
    if (!m_file.IsOpen()) {
        m_failed = true;
        return false;
    }
    if (!bytes.empty() && !m_file.Write(bytes))
        m_failed = true;
    return !m_failed;
}

bool TTextWriter::Close()
{
    if (!m_file.IsOpen())
        return false;
    if (m_failed) {
        m_file.Discard();
        return false;
    }
    if (!m_file.Commit())
        m_failed = true;
    return !m_failed;
}

void TTextWriter::Abandon()
{
    m_file.Discard();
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
    if (std::ferror(file.get())) {
        bytes.clear();
        return false;
    }
    return true;
}
