// Reading and writing the text of a settings script (no settings store here).

#include "settings/core/SettingsScript.h"

#include "platform/Codepage.h"

#include <cwctype>

namespace {

constexpr std::wstring_view kHeaderStart = L"Windows Registry Editor Version"; // 31 characters
constexpr std::wstring_view kRootName = L"HKEY_CURRENT_USER";
constexpr std::wstring_view kProductSection = L"HKEY_CURRENT_USER\\SOFTWARE\\Quillfen\\Cantabrix";

// Longest line before a binary value is continued on the next line.
constexpr std::size_t kBinaryLineLimit = 76;

bool IsLineEnd(wchar_t c)
{
    return c == L'\r' || c == L'\n';
}
bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || IsLineEnd(c);
}

wchar_t AsciiLower(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// The writer produces lower-case digits; upper-case ones are accepted too,
// since a hand-edited script is as likely to use them.
int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

std::size_t LineEnd(std::wstring_view text, std::size_t pos)
{
    while (pos < text.size() && !IsLineEnd(text[pos]))
        ++pos;
    return pos;
}

class TScriptReader
{
public:
    TScriptReader(std::wstring_view text, std::vector<TScriptValue>& values) : mText(text), mValues(values) {}

    void Run(std::size_t pos)
    {
        mPos = pos;
        while (true) {
            const std::size_t open = mText.find(L'[', mPos);
            if (open == std::wstring_view::npos)
                return;
            mPos = open;
            std::wstring keyPath;
            if (!ReadSection(keyPath))
                return; // a section outside the settings tree ends the script
            ReadValues(keyPath);
        }
    }

private:
    // On success mPos is past the section line.
    bool ReadSection(std::wstring& keyPath)
    {
        const std::size_t nameStart = mPos + 1;
        const std::size_t end = LineEnd(mText, nameStart);
        const std::wstring_view line = mText.substr(nameStart, end - nameStart);
        if (line.size() < kProductSection.size() ||
            !EqualsNoCase(line.substr(0, kProductSection.size()), kProductSection))
            return false;
        const std::size_t close = line.find(L']', kProductSection.size());
        if (close == std::wstring_view::npos)
            return false;
        // The product key itself or a key below it; a sibling such as
        // "...\CantabrixOther" is outside the settings tree.
        if (close != kProductSection.size() && line[kProductSection.size()] != L'\\')
            return false;
        keyPath.assign(line.substr(kRootName.size() + 1, close - kRootName.size() - 1));
        mPos = end;
        return true;
    }

    void ReadValues(const std::wstring& keyPath)
    {
        while (true) {
            while (mPos < mText.size() && IsBlank(mText[mPos]))
                ++mPos;
            if (mPos >= mText.size() || mText[mPos] != L'"')
                return; // the next section, the end, or a line of another form
            TScriptValue value;
            value.keyPath = keyPath;
            if (!ReadValue(value))
                return;
            mValues.push_back(std::move(value));
            mPos = LineEnd(mText, mPos);
        }
    }

    // mPos is at the opening quote of the name.
    bool ReadValue(TScriptValue& value)
    {
        const std::size_t lineEnd = LineEnd(mText, mPos);
        const std::wstring_view line = mText.substr(mPos, lineEnd - mPos);
        const std::size_t nameEnd = line.find(L"\"=", 1);
        if (nameEnd == std::wstring_view::npos)
            return false;
        value.name.assign(line.substr(1, nameEnd - 1));
        mPos += nameEnd + 2;
        if (mPos >= mText.size())
            return false;
        switch (mText[mPos]) {
        case L'"':
            return ReadText(value, lineEnd);
        case L'd':
        case L'D':
            return ReadDword(value);
        case L'h':
        case L'H':
            return ReadBinary(value);
        default:
            return false;
        }
    }

    bool ReadText(TScriptValue& value, std::size_t lineEnd)
    {
        // The text runs to the end of the line and must close with a quote;
        // nothing inside is unescaped.
        const std::size_t open = mPos;
        if (lineEnd < open + 2 || mText[lineEnd - 1] != L'"')
            return false;
        value.type = TScriptValueType::Text;
        value.text.assign(mText.substr(open + 1, lineEnd - open - 2));
        mPos = lineEnd;
        return true;
    }

    bool ReadDword(TScriptValue& value)
    {
        // "dword:" - only the colon is checked, as the registry editor does not
        // write anything else starting with d.
        if (mPos + 5 >= mText.size() || mText[mPos + 5] != L':')
            return false;
        mPos += 6;
        std::uint32_t number = 0;
        int digits = 0;
        while (digits < 8 && mPos < mText.size()) {
            const int d = HexDigit(mText[mPos]);
            if (d < 0)
                break;
            number = number << 4 | std::uint32_t(d);
            ++digits;
            ++mPos;
        }
        if (digits == 0)
            return false;
        value.type = TScriptValueType::Dword;
        value.dword = number;
        return true;
    }

    bool ReadBinary(TScriptValue& value)
    {
        // "hex:"; "hex(2):" and the other typed forms are not read.
        if (mPos + 3 >= mText.size() || mText[mPos + 3] != L':')
            return false;
        mPos += 4;
        value.type = TScriptValueType::Binary;
        bool wantMore = false; // after a separator, another byte must follow
        while (mPos < mText.size() && std::iswalnum(static_cast<wint_t>(mText[mPos]))) {
            if (mPos + 1 >= mText.size())
                return false;
            const int hi = HexDigit(mText[mPos]);
            const int lo = HexDigit(mText[mPos + 1]);
            if (hi < 0 || lo < 0)
                return false;
            value.bytes.push_back(std::uint8_t(hi << 4 | lo));
            mPos += 2;
            wantMore = false;
            if (mPos < mText.size() && mText[mPos] == L',') {
                ++mPos;
                wantMore = true;
                if (mPos < mText.size() && mText[mPos] == L'\\') {
                    ++mPos;
                    while (mPos < mText.size() && IsBlank(mText[mPos]))
                        ++mPos;
                }
            }
        }
        // A list that ends on a separator was cut off; storing the bytes read
        // so far would replace a good value with a damaged one.
        return !wantMore;
    }

    std::wstring_view mText;
    std::vector<TScriptValue>& mValues;
    std::size_t mPos = 0;
};

void AppendHexByte(std::wstring& out, std::uint8_t byte)
{
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

} // namespace

std::wstring DecodeSettingsScript(std::string_view bytes, const std::wstring& songEncoding)
{
    auto byteAt = [&](std::size_t i) -> unsigned char { return i < bytes.size() ? bytes[i] : 0; };
    const unsigned char b0 = byteAt(0), b1 = byteAt(1), b2 = byteAt(2), b3 = byteAt(3);
    std::wstring text;
    if (b2 == 0 && b3 == 0 && b0 == 0xFF && b1 == 0xFE)
        text = DecodeUtf32LE(bytes);
    else if (b2 == 0 && b3 == 0 && b0 == 0xFE && b1 == 0xFF)
        text = DecodeUtf32BE(bytes);
    else if ((b0 == 0xFF && b1 == 0xFE) || (b0 != 0 && b1 == 0 && b2 != 0 && b3 == 0))
        text = DecodeUtf16LE(bytes);
    else if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 != 0 && b2 == 0 && b3 != 0))
        text = DecodeUtf16BE(bytes);
    else if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF)
        text = DecodeUtf8(bytes);
    else if (songEncoding == L"UTF-8")
        text = DecodeUtf8(bytes);
    else
        text = DecodeAnsi(bytes);
    const std::size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos)
        text.resize(nul);
    return text;
}

bool ParseSettingsScript(std::wstring_view text, std::vector<TScriptValue>& values)
{
    std::size_t start = 0;
    if (text.substr(0, kHeaderStart.size()) != kHeaderStart) {
        // One stray character in front, such as the byte-order mark that the
        // decoder keeps.
        if (text.size() < 1 + kHeaderStart.size() || text.substr(1, kHeaderStart.size()) != kHeaderStart)
            return false;
        start = 1;
    }
    TScriptReader(text, values).Run(start + kHeaderStart.size());
    return true;
}

std::wstring FormatScriptValueLine(const TScriptValue& value)
{
    std::wstring line = L"\"" + value.name + L"\"=";
    switch (value.type) {
    case TScriptValueType::Text: {
        const std::size_t nul = value.text.find(L'\0');
        line += L'"';
        // A line break would end the value early and lose the values after
        // it; the script has no way to write one.
        for (const wchar_t c : std::wstring_view(value.text).substr(0, nul))
            line += c == L'\n' || c == L'\r' ? kReplacementChar : c;
        line += L'"';
        break;
    }
    case TScriptValueType::Dword: {
        line += L"dword:";
        for (int shift = 24; shift >= 0; shift -= 8)
            AppendHexByte(line, std::uint8_t(value.dword >> shift));
        break;
    }
    case TScriptValueType::Binary: {
        line += L"hex:";
        std::size_t lineStart = 0; // where the current physical line began
        for (std::size_t i = 0; i < value.bytes.size(); ++i) {
            AppendHexByte(line, value.bytes[i]);
            if (i + 1 == value.bytes.size())
                break;
            line += L',';
            if (line.size() - lineStart > kBinaryLineLimit) {
                line += L"\\\r\n";
                lineStart = line.size();
                line += L"  ";
            }
        }
        break;
    }
    case TScriptValueType::Other:
        break;
    }
    return line;
}
