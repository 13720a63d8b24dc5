#include "platform/Registry.h"

#include "platform/Codepage.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/uchar.h>

namespace {

void (*g_saveHook)() = nullptr;

// Names compare by simple case folding, code point by code point, so the
// result does not depend on the process locale.
wchar_t FoldedChar(wchar_t c)
{
    const std::uint32_t u = std::uint32_t(c);
    if (u < 0x80)
        return u >= 'A' && u <= 'Z' ? wchar_t(u + 32) : c;
    return u <= 0x10FFFF ? wchar_t(u_foldCase(UChar32(u), U_FOLD_CASE_DEFAULT)) : c;
}

std::wstring Folded(std::wstring_view name)
{
    std::wstring out;
    out.reserve(name.size());
    for (const wchar_t c : name)
        out.push_back(FoldedChar(c));
    return out;
}

bool SameName(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && FoldedChar(a[i]) != FoldedChar(b[i]))
            return false;
    }
    return true;
}

// Pieces of a key path; empty pieces (doubled or outer separators) are skipped.
std::vector<std::wstring_view> PathPieces(std::wstring_view path)
{
    std::vector<std::wstring_view> pieces;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = path.find(L'\\', pos);
        if (end == std::wstring_view::npos)
            end = path.size();
        if (end > pos)
            pieces.push_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return pieces;
}

} // namespace

std::vector<std::uint8_t> RegStringBytes(std::wstring_view text)
{
    const std::u16string units = ToUtf16(text);
    std::vector<std::uint8_t> data;
    data.reserve(units.size() * 2 + 2);
    for (const char16_t u : units) {
        data.push_back(std::uint8_t(u & 0xFF));
        data.push_back(std::uint8_t(u >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

std::wstring RegStringFromBytes(std::span<const std::uint8_t> data)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const char16_t u = char16_t(data[i] | (data[i + 1] << 8));
        if (u == 0)
            break;
        units.push_back(u);
    }
    return FromUtf16(units);
}

// ---------------------------------------------------------------------------
// TRegKey

TRegKey::TRegKey(std::wstring name) : m_name(std::move(name)) {}

TRegKey::TRegKey(const TRegKey& other) : m_name(other.m_name), m_values(other.m_values)
{
    m_subKeys.reserve(other.m_subKeys.size());
    for (const auto& child : other.m_subKeys)
        m_subKeys.push_back(std::make_unique<TRegKey>(*child));
}

TRegKey& TRegKey::operator=(const TRegKey& other)
{
    if (this != &other) {
        TRegKey copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TRegKey::~TRegKey() = default;

TRegKey* TRegKey::FindChild(std::wstring_view name) const
{
    for (const auto& child : m_subKeys) {
        if (SameName(child->m_name, name))
            return child.get();
    }
    return nullptr;
}

TRegKey* TRegKey::OpenKey(std::wstring_view path)
{
    TRegKey* key = this;
    for (const std::wstring_view piece : PathPieces(path)) {
        key = key->FindChild(piece);
        if (!key)
            return nullptr;
    }
    return key;
}

const TRegKey* TRegKey::OpenKey(std::wstring_view path) const
{
    return const_cast<TRegKey*>(this)->OpenKey(path);
}

TRegKey& TRegKey::CreateKey(std::wstring_view path)
{
    TRegKey* key = this;
    for (const std::wstring_view piece : PathPieces(path)) {
        if (TRegKey* child = key->FindChild(piece)) {
            key = child;
            continue;
        }
        const std::wstring folded = Folded(piece);
        auto& siblings = key->m_subKeys;
        const auto at = std::lower_bound(
            siblings.begin(), siblings.end(), folded,
            [](const std::unique_ptr<TRegKey>& k, const std::wstring& f) { return Folded(k->m_name) < f; });
        key = siblings.insert(at, std::make_unique<TRegKey>(std::wstring(piece)))->get();
    }
    return *key;
}

bool TRegKey::DeleteKey(std::wstring_view path)
{
    std::vector<std::wstring_view> pieces = PathPieces(path);
    if (pieces.empty())
        return false;
    const std::wstring_view last = pieces.back();
    pieces.pop_back();
    TRegKey* parent = this;
    for (const std::wstring_view piece : pieces) {
        parent = parent->FindChild(piece);
        if (!parent)
            return false;
    }
    auto& siblings = parent->m_subKeys;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const std::unique_ptr<TRegKey>& k) {
        return SameName(k->m_name, last);
    });
    if (it == siblings.end())
        return false;
    siblings.erase(it);
    return true;
}

const TRegKey* TRegKey::SubKey(std::size_t index) const
{
    return index < m_subKeys.size() ? m_subKeys[index].get() : nullptr;
}

TRegKey* TRegKey::SubKey(std::size_t index)
{
    return index < m_subKeys.size() ? m_subKeys[index].get() : nullptr;
}

std::vector<TRegValue>::iterator TRegKey::FindValue(std::wstring_view name)
{
    return std::find_if(m_values.begin(), m_values.end(),
                        [&](const TRegValue& v) { return SameName(v.name, name); });
}

std::vector<TRegValue>::const_iterator TRegKey::FindValue(std::wstring_view name) const
{
    return std::find_if(m_values.begin(), m_values.end(),
                        [&](const TRegValue& v) { return SameName(v.name, name); });
}

const TRegValue* TRegKey::QueryValue(std::wstring_view name) const
{
    const auto it = FindValue(name);
    return it == m_values.end() ? nullptr : &*it;
}

void TRegKey::SetValue(std::wstring_view name, std::uint32_t type, std::span<const std::uint8_t> data)
{
    auto it = FindValue(name);
    if (it == m_values.end()) {
        m_values.push_back(TRegValue{std::wstring(name), type, {}});
        it = m_values.end() - 1;
    }
    it->type = type;
    it->data.assign(data.begin(), data.end());
}

bool TRegKey::DeleteValue(std::wstring_view name)
{
    const auto it = FindValue(name);
    if (it == m_values.end())
        return false;
    m_values.erase(it);
    return true;
}

const TRegValue* TRegKey::Value(std::size_t index) const
{
    return index < m_values.size() ? &m_values[index] : nullptr;
}

void TRegKey::SetString(std::wstring_view name, std::wstring_view text)
{
    SetValue(name, REG_SZ, RegStringBytes(text));
}

void TRegKey::SetDword(std::wstring_view name, std::uint32_t value)
{
    SetValue(name, REG_DWORD, DwordToBytes(value));
}

void TRegKey::SetBinary(std::wstring_view name, std::span<const std::uint8_t> data)
{
    SetValue(name, REG_BINARY, data);
}

bool TRegKey::QueryString(std::wstring_view name, std::wstring& text) const
{
    const TRegValue* value = QueryValue(name);
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ))
        return false;
    text = RegStringFromBytes(value->data);
    return true;
}

bool TRegKey::QueryDword(std::wstring_view name, std::uint32_t& result) const
{
    const TRegValue* value = QueryValue(name);
    if (!value || value->data.size() != 4)
        return false;
    result = DwordFromBytes(value->data.data());
    return true;
}

bool TRegKey::QueryBinary(std::wstring_view name, std::vector<std::uint8_t>& data) const
{
    const TRegValue* value = QueryValue(name);
    if (!value)
        return false;
    data = value->data;
    return true;
}

bool TRegKey::operator==(const TRegKey& other) const
{
    if (m_name != other.m_name || m_subKeys.size() != other.m_subKeys.size() ||
        m_values.size() != other.m_values.size())
        return false;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const TRegValue& a = m_values[i];
        const TRegValue& b = other.m_values[i];
        if (a.name != b.name || a.type != b.type || a.data != b.data)
            return false;
    }
    for (std::size_t i = 0; i < m_subKeys.size(); ++i) {
        if (!(*m_subKeys[i] == *other.m_subKeys[i]))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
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

constexpr std::string_view kHeader = "Cantabrix settings, format 1";
constexpr std::string_view kTrailer = "end";

void AppendHex(std::string& out, std::uint32_t value, int digits)
{
    static const char* const hex = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(hex[(value >> shift) & 0xF]);
}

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
    if (data.size() < 2 || data.size() % 2 != 0 || data[data.size() - 1] != 0 || data[data.size() - 2] != 0)
        return false;
    std::u16string units;
    units.reserve(data.size() / 2 - 1);
    for (std::size_t i = 0; i + 2 < data.size(); i += 2)
        units.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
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

void SerializeKey(const TRegKey& key, const std::wstring& path, bool isRoot, std::string& out)
{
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
        SerializeKey(child, isRoot ? child.Name() : path + L"\\" + child.Name(), false, out);
    }
}

class TLineParser
{
public:
    explicit TLineParser(std::wstring_view line) : m_line(line) {}

    bool AtEnd() const { return m_pos >= m_line.size(); }
    bool Take(wchar_t c)
    {
        if (AtEnd() || m_line[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }
    bool TakeWord(std::wstring_view word)
    {
        if (m_line.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    bool HexNumber(int minDigits, int maxDigits, std::uint32_t& value)
    {
        value = 0;
        int digits = 0;
        while (digits < maxDigits && !AtEnd()) {
            const int d = HexDigit(m_line[m_pos]);
            if (d < 0)
                break;
            value = (value << 4) | std::uint32_t(d);
            ++m_pos;
            ++digits;
        }
        return digits >= minDigits;
    }

    bool Quoted(std::wstring& text)
    {
        text.clear();
        if (!Take(L'"'))
            return false;
        while (!AtEnd()) {
            const wchar_t c = m_line[m_pos++];
            if (c == L'"')
                return true;
            if (c != L'\\') {
                text.push_back(c);
                continue;
            }
            if (AtEnd())
                return false;
            switch (m_line[m_pos++]) {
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
                text.push_back(wchar_t(value));
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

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

    std::wstring_view m_line;
    std::size_t m_pos = 0;
};

bool ParseValueLine(std::wstring_view line, TRegKey& key)
{
    TLineParser p(line);
    std::wstring name;
    if (!p.Quoted(name) || !p.Take(L'='))
        return false;
    std::wstring text;
    std::vector<std::uint8_t> data;
    std::uint32_t type = REG_BINARY;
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

// ---------------------------------------------------------------------------
// File handling

class TFd
{
public:
    explicit TFd(int fd = -1) : m_fd(fd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() { Close(); }
    int Get() const { return m_fd; }
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Holds flock() on "<file>.lock" for its lifetime. The lock file is never
// removed: deleting it could let two processes lock different files.
class TFileLock
{
public:
    TFileLock(const std::string& file, bool exclusive)
        : m_fd(::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd.Get() < 0)
            return;
        int rc;
        do {
            rc = ::flock(m_fd.Get(), exclusive ? LOCK_EX : LOCK_SH);
        } while (rc != 0 && errno == EINTR);
        m_locked = rc == 0;
    }
    bool Locked() const { return m_locked; }

private:
    TFd m_fd;
    bool m_locked = false;
};

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

std::string FolderOf(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}

void SyncFolder(const std::string& folder)
{
    TFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        ::fsync(fd.Get());
}

// Writes bytes to a new file beside `file` and returns its name; the caller
// renames it into place or removes it.
bool WriteTempFile(const std::string& file, std::string_view bytes, std::string& tempName)
{
    std::string pattern = file + ".tmp-XXXXXX";
    TFd fd(::mkstemp(pattern.data()));
    if (fd.Get() < 0)
        return false;
    tempName = pattern;
    if (!WriteAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0 || !fd.Close()) {
        ::unlink(tempName.c_str());
        return false;
    }
    return true;
}

// Temporary files left by a process that died while saving. Only called under
// the exclusive lock, when no other writer can be busy with one.
void RemoveStaleTempFiles(const std::string& file)
{
    const std::string folder = FolderOf(file);
    const std::string base = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
    const std::string prefix = base + ".tmp-";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
}

std::string DamagedCopyName(const std::string& file)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = file + ".damaged-" + stamp;
    struct stat st;
    for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n)
        name = file + ".damaged-" + stamp + "-" + std::to_string(n);
    return name;
}

// Keeps the current file when it is not a settings file we can read, so that
// replacing it loses nothing. False when it should be kept but could not be.
bool KeepDamagedFile(const std::string& file)
{
    struct stat st;
    if (::stat(file.c_str(), &st) != 0)
        return errno == ENOENT;
    std::string bytes;
    if (S_ISREG(st.st_mode) && ReadWholeFile(file, bytes)) {
        TRegHive probe;
        if (bytes.empty() || probe.Parse(bytes))
            return true;
    } else if (!S_ISREG(st.st_mode)) {
        return false; // a folder or device in the way: rename would fail anyway
    }
    const std::string copy = DamagedCopyName(file);
    if (::link(file.c_str(), copy.c_str()) == 0)
        return true;
    if (bytes.empty() && !ReadWholeFile(file, bytes))
        return false;
    std::string temp;
    if (!WriteTempFile(copy, bytes, temp))
        return false;
    if (::rename(temp.c_str(), copy.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// TRegHive

std::string TRegHive::DefaultFile()
{
    return NativePath(ConfigFolder() + L"/Quillfen/Cantabrix/settings.reg");
}

std::string TRegHive::Serialize() const
{
    std::string out(kHeader);
    out.push_back('\n');
    SerializeKey(m_root, std::wstring(), true, out);
    out += kTrailer;
    out.push_back('\n');
    return out;
}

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
        rest = eol == std::wstring_view::npos ? std::wstring_view() : rest.substr(eol + 1);
        if (!line.empty() && line.back() == L'\r')
            line.remove_suffix(1);
        bool ok = true;
        if (first) {
            ok = line == DecodeUtf8(kHeader);
            first = false;
        } else if (line.empty()) {
            ok = true;
        } else if (ended) {
            ok = false;
        } else if (line == DecodeUtf8(kTrailer)) {
            ended = true;
        } else if (line.front() == L'[') {
            TLineParser p(line);
            std::wstring path;
            ok = p.Take(L'[') && p.Quoted(path) && p.Take(L']') && p.AtEnd();
            if (ok)
                key = &m_root.CreateKey(path);
        } else if (line.front() == L'"') {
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

bool TRegHive::Load(const std::string& utf8File)
{
    Clear();
    struct stat st;
    if (::stat(utf8File.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode))
        return false;
    // Readers share the lock; a writer renames a complete file into place
    // while it holds the lock alone.
    TFileLock lock(utf8File, false);
    return ReadUnderLock(utf8File);
}

bool TRegHive::ReadUnderLock(const std::string& utf8File)
{
    Clear();
    std::string bytes;
    if (!ReadWholeFile(utf8File, bytes)) {
        Clear();
        return errno == ENOENT;
    }
    if (bytes.empty())
        return true;
    return Parse(bytes);
}

bool TRegHive::Save(const std::string& utf8File) const
{
    if (utf8File.empty())
        return false;
    std::error_code ignored;
    std::filesystem::create_directories(FolderOf(utf8File), ignored);
    TFileLock lock(utf8File, true);
    return lock.Locked() && WriteUnderLock(utf8File);
}

bool TRegHive::Update(const std::function<void(TRegKey& root)>& change, const std::string& utf8File)
{
    if (utf8File.empty())
        return false;
    std::error_code ignored;
    std::filesystem::create_directories(FolderOf(utf8File), ignored);
    TFileLock lock(utf8File, true);
    if (!lock.Locked())
        return false;
    ReadUnderLock(utf8File); // a damaged file starts from no values and is kept aside by the write
    change(m_root);
    return WriteUnderLock(utf8File);
}

bool TRegHive::WriteUnderLock(const std::string& utf8File) const
{
    RemoveStaleTempFiles(utf8File);
    if (!KeepDamagedFile(utf8File))
        return false;
    std::string temp;
    if (!WriteTempFile(utf8File, Serialize(), temp))
        return false;
    if (g_saveHook)
        g_saveHook();
    if (::rename(temp.c_str(), utf8File.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(FolderOf(utf8File));
    return true;
}

void SetRegistrySaveHookForTesting(void (*hook)())
{
    g_saveHook = hook;
}
