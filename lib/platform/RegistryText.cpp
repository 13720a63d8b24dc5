// The settings file's text form: the hive written as text and read back.

#include "platform/Registry.h"

#include "platform/Codepage.h"
#include "platform/WinTypes.h"

// The settings file's text form (UTF-8, LF line ends):
//
//   Cantabrix settings, format 1
//   ["Software\\Quillfen\\Cantabrix"]         one line per key, parents first
//   "Songs Path"="/home/me/Cantabrix Songs"   REG_SZ holding text and one terminator
//   "Max Capo"=dword:00000007                 REG_DWORD of four bytes
//   "LogFont Title"=hex:b4,00,...              REG_BINARY
//   "Other"=hex(7):61,00,00,00,00,00           anything else: type number and bytes
//   end
//
// Names and texts are quoted with the escapes \\ \" \n \r \t \0 and \u{hex};
// the last covers control characters and wchar_t values that are no Unicode
// character, so every name and every REG_SZ text comes back exactly. REG_SZ
// data that is not such a text (odd length, no terminator, a lone surrogate)
// is written in the hex(1) form. The final "end" line tells a complete file
// from a truncated one.

namespace {

// Parse compares the first line with this text as a whole, so changing even one character here
// makes settings files already on disk unreadable.
constexpr std::string_view kHeader = "Cantabrix settings, format 1";
constexpr std::string_view kTrailer = "end";

// Writes exactly the given number of digits, highest first, with leading zeros; bits above them
// are dropped. Value 7 with 8 digits starts at shift 28 and gives 00000007. The digits must stay
// lower case, because HexDigit accepts no others.
void AppendHex(std::string& out, std::uint32_t value, int digits)
{
    static const char* const hex = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(hex[(value >> shift) & 0xF]);
}

// The result never holds a raw line break, which is what lets Parse split the file into lines
// before it undoes any quoting.
void AppendQuoted(std::string& out, std::wstring_view text)
{
    out.push_back('"');
    for (const wchar_t wc : text) {
        const std::uint32_t c = std::uint32_t(wc);
        switch (c) {
        case '\\':
            out += "\\\\";
            continue;
        case '"':
            out += "\\\"";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case 0:
            out += "\\0";
            continue;
        default:
            break;
        }
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
        const bool notScalar = c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
        if (control || notScalar) {
            out += "\\u{";
            int digits = 1;
            // Finds the shortest form, with at least one digit. For 0xD800 the shifts by 4, 8 and
            // 12 leave something and the shift by 16 leaves nothing, so four digits are written.
            // Stopping at 8 keeps the shift below 32, the width of the value.
            while (digits < 8 && (c >> (digits * 4)) != 0)
                ++digits;
            AppendHex(out, c, digits);
            out.push_back('}');
        } else {
            out += EncodeUtf8(std::wstring_view(&wc, 1));
        }
    }
    out.push_back('"');
}

// True when the data is exactly what RegStringBytes makes of some text.
bool IsPlainString(const std::vector<std::uint8_t>& data, std::wstring& text)
{
    // Two zero bytes alone pass and stand for the empty text; data of no bytes has no terminator
    // and fails.
    if (data.size() < 2 || data.size() % 2 != 0 || data[data.size() - 1] != 0 || data[data.size() - 2] != 0)
        return false;
    std::u16string units;
    units.reserve(data.size() / 2 - 1);
    // Stops short of the terminator: 61 00 00 00 yields the single unit 0x61. Zero units before
    // the terminator are kept and later written as \0.
    for (std::size_t i = 0; i + 2 < data.size(); i += 2)
        units.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A high surrogate followed by a low one is stepped over as a pair, so a low surrogate
        // that is reached by itself has no partner and fails the next test.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
            ++i;
        else if (u >= 0xD800 && u <= 0xDFFF)
            return false;
    }
    text = FromUtf16(units);
    return true;
}

void AppendHexBytes(std::string& out, const std::vector<std::uint8_t>& data)
{
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i)
            out.push_back(',');
        AppendHex(out, data[i], 2);
    }
}

// Walks the tree depth first. A key's values must come before its subkeys, because Parse gives
// each value line to the latest heading above it.
void SerializeKey(const TRegKey& key, const std::wstring& path, bool isRoot, std::string& out)
{
    // A key without values still gets its heading, or it would vanish on the next load. The root
    // needs one only when it has values of its own, and its path is then the empty text.
    if (!isRoot || key.ValueCount() > 0) {
        out.push_back('[');
        AppendQuoted(out, path);
        out += "]\n";
    }
    for (std::size_t i = 0; i < key.ValueCount(); ++i) {
        const TRegValue& value = *key.Value(i);
        AppendQuoted(out, value.name);
        out.push_back('=');
        std::wstring text;
        // Each short form is used only when the data fits it exactly; the rest falls through to
        // the numbered form. A REG_DWORD of three bytes, for example, is written as hex(4) and
        // keeps its type and bytes.
        if (value.type == REG_SZ && IsPlainString(value.data, text)) {
            AppendQuoted(out, text);
        } else if (value.type == REG_DWORD && value.data.size() == 4) {
            out += "dword:";
            AppendHex(out, DwordFromBytes(value.data.data()), 8);
        } else if (value.type == REG_BINARY) {
            out += "hex:";
            AppendHexBytes(out, value.data);
        } else {
            out += "hex(";
            int digits = 1;
            while (digits < 8 && (value.type >> (digits * 4)) != 0)
                ++digits;
            AppendHex(out, value.type, digits);
            out += "):";
            AppendHexBytes(out, value.data);
        }
        out.push_back('\n');
    }
    for (std::size_t i = 0; i < key.SubKeyCount(); ++i) {
        const TRegKey& child = *key.SubKey(i);
        // Children of the root start the path with their bare name, so that no path begins with a
        // backslash.
        SerializeKey(child, isRoot ? child.Name() : path + L"\\" + child.Name(), false, out);
    }
}

// A cursor over one line. It only views the text, so the line must outlive it. Take and TakeWord
// leave the position alone when they do not match, which lets a caller try one form after another;
// the longer reads may stop halfway.
class TLineParser
{
public:
    explicit TLineParser(std::wstring_view line) : mLine(line) {}

    bool AtEnd() const { return mPos >= mLine.size(); }
    bool Take(wchar_t c)
    {
        if (AtEnd() || mLine[mPos] != c)
            return false;
        ++mPos;
        return true;
    }
    bool TakeWord(std::wstring_view word)
    {
        if (mLine.substr(mPos, word.size()) != word)
            return false;
        mPos += word.size();
        return true;
    }

    // Stops at the first character that is no digit or after maxDigits, and leaves the rest for
    // the caller to check. With dword:000000071, eight digits are read and the ninth makes the
    // caller's AtEnd test fail. A limit of at most 8 keeps the value within 32 bits.
    bool HexNumber(int minDigits, int maxDigits, std::uint32_t& value)
    {
        value = 0;
        int digits = 0;
        while (digits < maxDigits && !AtEnd()) {
            const int d = HexDigit(mLine[mPos]);
            if (d < 0)
                break;
            value = (value << 4) | std::uint32_t(d);
            ++mPos;
            ++digits;
        }
        return digits >= minDigits;
    }

    // Succeeds only at a closing quote that is not escaped and leaves the position just behind it.
    // A line that ends first, or an unknown escape, fails.
    bool Quoted(std::wstring& text)
    {
        text.clear();
        if (!Take(L'"'))
            return false;
        while (!AtEnd()) {
            const wchar_t c = mLine[mPos++];
            if (c == L'"')
                return true;
            if (c != L'\\') {
                text.push_back(c);
                continue;
            }
            if (AtEnd())
                return false;
            switch (mLine[mPos++]) {
            case L'\\':
                text.push_back(L'\\');
                break;
            case L'"':
                text.push_back(L'"');
                break;
            case L'n':
                text.push_back(L'\n');
                break;
            case L'r':
                text.push_back(L'\r');
                break;
            case L't':
                text.push_back(L'\t');
                break;
            case L'0':
                text.push_back(L'\0');
                break;
            case L'u': {
                std::uint32_t value;
                if (!Take(L'{') || !HexNumber(1, 8, value) || !Take(L'}'))
                    return false;
                // The number is not checked against the Unicode range: lone surrogates and values
                // past 0x10FFFF are just what AppendQuoted writes in this form.
                text.push_back(wchar_t(value));
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    // Takes the whole rest of the line. Nothing at all means empty data, as AppendHexBytes writes
    // it; otherwise each byte needs two digits, and a comma at the end fails because another byte
    // must follow.
    bool HexBytes(std::vector<std::uint8_t>& data)
    {
        data.clear();
        if (AtEnd())
            return true;
        while (true) {
            std::uint32_t byte;
            if (!HexNumber(2, 2, byte))
                return false;
            data.push_back(std::uint8_t(byte));
            if (AtEnd())
                return true;
            if (!Take(L','))
                return false;
        }
    }

private:
    static int HexDigit(wchar_t c)
    {
        if (c >= L'0' && c <= L'9')
            return int(c - L'0');
        if (c >= L'a' && c <= L'f')
            return int(c - L'a' + 10);
        return -1;
    }

    std::wstring_view mLine;
    std::size_t mPos = 0;
};

// The key is changed only after the line has been checked to its end, so a bad line adds no value.
bool ParseValueLine(std::wstring_view line, TRegKey& key)
{
    TLineParser p(line);
    std::wstring name;
    if (!p.Quoted(name) || !p.Take(L'='))
        return false;
    std::wstring text;
    std::vector<std::uint8_t> data;
    // Stands for the plain hex: form; the hex(n): form overwrites it with its own number.
    std::uint32_t type = REG_BINARY;
    // Without an opening quote nothing is consumed, and the dword and hex forms can still be tried
    // from the same position.
    if (p.Quoted(text)) {
        if (!p.AtEnd())
            return false;
        key.SetString(name, text);
        return true;
    }
    if (p.TakeWord(L"dword:")) {
        std::uint32_t value;
        if (!p.HexNumber(8, 8, value) || !p.AtEnd())
            return false;
        key.SetDword(name, value);
        return true;
    }
    if (p.TakeWord(L"hex(")) {
        if (!p.HexNumber(1, 8, type) || !p.Take(L')') || !p.Take(L':'))
            return false;
    } else if (!p.TakeWord(L"hex:")) {
        return false;
    }
    if (!p.HexBytes(data))
        return false;
    key.SetValue(name, type, data);
    return true;
}

} // namespace

// Even an empty hive gives a header and an end line, so what is written is never an empty file.
std::string TRegHive::Serialize() const
{
    std::string out(kHeader);
    out.push_back('\n');
    SerializeKey(mRoot, std::wstring(), true, out);
    out += kTrailer;
    out.push_back('\n');
    return out;
}

// All or nothing: earlier contents are dropped at the start, and each failure clears what was read
// so far, so the caller never sees half a file. Input of no bytes fails too, for want of the end
// line; ReadUnderLock therefore handles an empty file before calling this.
bool TRegHive::Parse(std::string_view bytes)
{
    Clear();
    std::wstring text;
    if (!DecodeUtf8Strict(bytes, text)) {
        Clear();
        return false;
    }
    std::wstring_view rest = text;
    bool first = true;
    bool ended = false;
    TRegKey* key = nullptr;
    while (!rest.empty()) {
        std::size_t eol = rest.find(L'\n');
        std::wstring_view line = rest.substr(0, eol);
        // The last line may lack its line feed. Adding 1 to npos would wrap to 0 and hand back the
        // same text for ever, hence the separate case.
        rest = eol == std::wstring_view::npos ? std::wstring_view() : rest.substr(eol + 1);
        // Accepts files with CR LF line ends. No text is harmed, since a carriage return inside a
        // quoted text is written as \r.
        if (!line.empty() && line.back() == L'\r')
            line.remove_suffix(1);
        bool ok = true;
        // Tested before the blank-line case, so the header must be the very first line; blank
        // lines are skipped anywhere after it.
        if (first) {
            ok = line == DecodeUtf8(kHeader);
            first = false;
        } else if (line.empty()) {
            ok = true;
        } else if (ended) {
            // Only blank lines may follow the end line.
            ok = false;
        } else if (line == DecodeUtf8(kTrailer)) {
            ended = true;
        } else if (line.front() == L'[') {
            TLineParser p(line);
            std::wstring path;
            ok = p.Take(L'[') && p.Quoted(path) && p.Take(L']') && p.AtEnd();
            if (ok)
                key = &mRoot.CreateKey(path);
        } else if (line.front() == L'"') {
            // The key is still null before the first heading, so a value line there makes the
            // whole file fail.
            ok = key && ParseValueLine(line, *key);
        } else {
            ok = false;
        }
        if (!ok) {
            Clear();
            return false;
        }
    }
    if (!ended) {
        Clear();
        return false;
    }
    return true;
}
