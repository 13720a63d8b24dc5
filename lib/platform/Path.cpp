#include "platform/Path.h"

#include "platform/Codepage.h"
#include "platform/FileNames.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kLongComponent = 1000;

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

struct TFileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

// Splits a path text: calls `add` with the root (the server, the drive
// letter, or empty) and then with each name. True when the path is rooted.
template <class Add> bool ParseComponents(std::wstring_view t, Add&& add)
{
    const std::size_t n = t.size();
    const auto at = [&](std::size_t i) { return i < n ? t[i] : L'\0'; };
    bool rooted = true;
    std::size_t pos = 0;
    if (IsSeparator(at(0)) && at(1) == at(0)) {
        // A network root: the server name has at least one character, so
        // the search for its end starts one past its first character.
        std::size_t end = 3;
        while (end < n && !IsSeparator(t[end]) && t[end] != L'\0')
            ++end;
        const std::size_t start = std::min<std::size_t>(2, n);
        add(t.substr(start, std::max(end, start) - start));
        pos = end < n ? end + 1 : n;
    } else if (at(1) == L':') {
        add(t.substr(0, 1));
        pos = 2;
    } else {
        add(std::wstring_view());
        rooted = IsSeparator(at(0));
    }
    while (true) {
        while (pos < n && IsSeparator(t[pos]))
            ++pos;
        if (pos >= n || t[pos] == L'\0')
            break;
        std::size_t end = pos;
        while (end < n && !IsSeparator(t[end]) && t[end] != L'\0')
            ++end;
        add(t.substr(pos, end - pos));
        pos = end;
    }
    return rooted;
}

void ReportLongComponent()
{
    std::fputs("path did not verify... \n", stderr);
}

// Reports each component of the text longer than the limit.
void ReportLongComponents(std::wstring_view text)
{
    ParseComponents(text, [](std::wstring_view part) {
        if (part.size() > kLongComponent)
            ReportLongComponent();
    });
}

// True when splitting the text and rebuilding it gives the text back, with
// no component to report: then the text alone stands for its components.
bool IsInRebuiltForm(std::wstring_view t)
{
    if (t.empty() || (t.size() >= 2 && t[1] == L':') || (t.size() > 1 && t.back() == L'/'))
        return false;
    std::size_t run = 0;
    wchar_t previous = L'\0';
    for (const wchar_t c : t) {
        if (c == L'\\' || c == L'\0' || (c == L'/' && previous == L'/'))
            return false;
        run = c == L'/' ? 0 : run + 1;
        if (run > kLongComponent)
            return false;
        previous = c;
    }
    return true;
}

// Splitting a path that two threads read at once is done by one of them.
std::mutex g_splitMutex;

} // namespace

TPath::TPath(std::wstring_view text)
{
    Assign(text);
}

TPath::TPath(const wchar_t* text)
{
    Assign(text ? std::wstring_view(text) : std::wstring_view());
}

TPath::TPath(const std::wstring& text)
{
    Assign(std::wstring_view(text));
}

TPath::TPath(const TPath& other) : m_separator(other.m_separator), m_status(other.m_status)
{
    // A path not split yet gives its text alone: the text is all it holds
    // that does not change while another thread splits it.
    if (!other.m_split.load(std::memory_order_acquire)) {
        m_text = other.m_text;
        m_split.store(false, std::memory_order_relaxed);
        ReportLongComponents(m_text);
        return;
    }
    m_outOfDate = other.m_outOfDate;
    m_rooted = other.m_rooted;
    m_text = other.m_text;
    m_components = other.m_components;
    VerifyComponents();
}

TPath::TPath(TPath&& other) noexcept
    : m_outOfDate(other.m_outOfDate), m_rooted(other.m_rooted),
      m_split(other.m_split.load(std::memory_order_relaxed)), m_separator(other.m_separator),
      m_text(std::move(other.m_text)), m_components(std::move(other.m_components)), m_status(other.m_status)
{
}

// Assignment takes the components only; the text is rebuilt from them when
// next asked for, so it comes out in this platform's form. A text not split
// yet that is in that form already is taken as it is, still not split.
TPath& TPath::operator=(const TPath& other)
{
    if (this != &other && !other.m_split.load(std::memory_order_acquire) && IsInRebuiltForm(other.m_text)) {
        m_text = other.m_text;
        m_components.clear();
        m_outOfDate = false;
        m_rooted = false;
        m_split.store(false, std::memory_order_relaxed);
        m_separator = other.m_separator;
        m_status = other.m_status;
    } else if (this != &other) {
        m_components = other.Parts();
        m_rooted = other.m_rooted;
        m_split.store(true, std::memory_order_relaxed);
        m_separator = other.m_separator;
        m_status = other.m_status;
        m_text.clear();
        m_outOfDate = true;
        VerifyComponents();
    }
    return *this;
}

TPath& TPath::operator=(TPath&& other) noexcept
{
    if (this != &other && !other.m_split.load(std::memory_order_relaxed) && IsInRebuiltForm(other.m_text)) {
        m_text = std::move(other.m_text);
        m_components.clear();
        m_outOfDate = false;
        m_rooted = false;
        m_split.store(false, std::memory_order_relaxed);
        m_separator = other.m_separator;
        m_status = other.m_status;
    } else if (this != &other) {
        other.Parts();
        m_components = std::move(other.m_components);
        m_rooted = other.m_rooted;
        m_split.store(true, std::memory_order_relaxed);
        m_separator = other.m_separator;
        m_status = other.m_status;
        m_text.clear();
        m_outOfDate = true;
    }
    return *this;
}

void TPath::Assign(std::wstring_view text)
{
    if (!m_outOfDate && text == m_text)
        return;
    m_text.assign(text);
    m_outOfDate = false;
    m_components.clear();
    m_rooted = false;
    m_split.store(true, std::memory_order_relaxed); // nothing to split
    if (m_text.empty())
        return;
    if (m_text.size() >= 2 && m_text.front() == L'"' && m_text.back() == L'"')
        m_text = m_text.substr(1, m_text.size() - 2);
    // Separators at the end go where the path has a name before them.
    std::size_t parts = 0;
    ParseComponents(m_text, [&](std::wstring_view part) {
        ++parts;
        if (part.size() > kLongComponent)
            ReportLongComponent();
    });
    if (parts > 1) {
        while (!m_text.empty() && IsSeparator(m_text.back()))
            m_text.pop_back();
    }
    m_split.store(false, std::memory_order_release);
}

void TPath::Assign(const char* utf8Text)
{
    Assign(std::wstring_view(utf8Text ? DecodeFileName(utf8Text) : std::wstring()));
}

void TPath::SplitText() const
{
    const std::lock_guard<std::mutex> lock(g_splitMutex);
    if (m_split.load(std::memory_order_relaxed))
        return;
    std::vector<std::wstring> components;
    // One component per separator at most, and the root: counted first, so
    // the list is allocated once instead of growing step by step.
    components.reserve(2 + std::size_t(std::count_if(m_text.begin(), m_text.end(), IsSeparator)));
    m_rooted = ParseComponents(m_text, [&components](std::wstring_view part) { components.emplace_back(part); });
    m_components = std::move(components);
    // Long components were reported when the text was given.
    m_split.store(true, std::memory_order_release);
}

void TPath::Rebuild() const
{
    if (m_components.empty())
        return;
    m_text.clear();
    const std::wstring& root = m_components.front();
    if (m_rooted) {
        if (root.size() >= 2) {
            m_text.append(2, m_separator);
            m_text += root;
            m_text += m_separator;
        } else if (root.size() == 1) {
            m_text += root;
            m_text += L':';
            m_text += m_separator;
        } else {
            m_text += m_separator;
        }
    }
    for (std::size_t i = 1; i < m_components.size(); ++i) {
        if (i > 1)
            m_text += m_separator;
        m_text += m_components[i];
    }
    m_outOfDate = false;
    VerifyComponents();
}

void TPath::VerifyComponents() const
{
    for (const std::wstring& component : m_components) {
        if (component.size() > kLongComponent)
            ReportLongComponent();
    }
}

bool TPath::operator==(const TPath& other) const
{
    return Parts() == other.Parts();
}

const std::wstring& TPath::Text() const
{
    if (m_outOfDate && !m_components.empty())
        Rebuild();
    return m_text;
}

unsigned TPath::NameCount() const
{
    const std::vector<std::wstring>& parts = Parts();
    return parts.empty() ? 0 : unsigned(parts.size() - 1);
}

const std::wstring* TPath::FileName() const
{
    const std::vector<std::wstring>& parts = Parts();
    return parts.size() < 2 ? nullptr : &parts.back();
}

void TPath::SetFileName(std::wstring_view name)
{
    Parts();
    if (m_components.size() >= 2) {
        m_components.back().assign(name);
    } else {
        if (m_components.empty())
            m_components.emplace_back();
        m_components.emplace_back(name);
    }
    m_outOfDate = true;
}

void TPath::Append(std::wstring_view relative)
{
    // Without a root the first piece would become the root and vanish from
    // the text; start from an empty (relative) root instead.
    Parts();
    if (m_components.empty())
        m_components.emplace_back();
    std::size_t pos = 0;
    while (pos <= relative.size()) {
        std::size_t end = pos;
        while (end < relative.size() && relative[end] != L'\\' && relative[end] != L':' &&
               relative[end] != L'/')
            ++end;
        if (end > pos)
            m_components.emplace_back(relative.substr(pos, end - pos));
        pos = end + 1;
    }
    m_outOfDate = true;
}

void TPath::Up(unsigned count)
{
    Parts();
    const std::size_t toRemove = std::min<std::size_t>(count, m_components.size());
    if (toRemove == 0)
        return;
    const std::size_t removable = std::min(toRemove, m_components.size() - 1);
    m_components.resize(m_components.size() - removable);
    m_outOfDate = true;
}

bool TPath::Exists()
{
    const std::wstring& text = Text();
    if (text.empty())
        return false;
    return StatFile(NativePath(text), m_status);
}

bool TPath::CreateDirectories()
{
    const std::string native = NativeText();
    TFileStatus status;
    if (!native.empty() && StatFile(native, status)) {
        m_status = status;
        return false;
    }
    if (Parts().size() > 1) {
        TPath parent(*this);
        parent.Up(1);
        parent.CreateDirectories();
    }
    return !native.empty() && ::mkdir(native.c_str(), 0777) == 0;
}

bool TPath::CopyTo(const TPath& destination)
{
    const std::string source = NativeText();
    if (source.empty() || !StatFile(source, m_status))
        return false;
    const std::string target = destination.NativeText();
    // Opening the target for writing would empty a file that is the source itself.
    TFileStatus targetStatus;
    struct stat a, b;
    if (StatFile(target, targetStatus) && ::stat(source.c_str(), &a) == 0 &&
        ::stat(target.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return false;

    TFilePtr in(std::fopen(source.c_str(), "rb"));
    if (!in)
        return false;
    TFilePtr out(std::fopen(target.c_str(), "wb"));
    if (!out)
        return false;

    char block[2048];
    bool ok = true;
    while (true) {
        const std::size_t got = std::fread(block, 1, sizeof block, in.get());
        if (got > 0 && std::fwrite(block, 1, got, out.get()) != got)
            ok = false;
        if (got < sizeof block || !ok)
            break;
    }
    if (std::ferror(in.get()))
        ok = false;
    // Flush first: data still buffered would touch the modification time again at close.
    if (std::fflush(out.get()) != 0)
        ok = false;
    const timespec times[2] = {{time_t(m_status.atime), m_status.atimeNsec},
                               {time_t(m_status.mtime), m_status.mtimeNsec}};
    if (::futimens(fileno(out.get()), times) != 0)
        ok = false;
    if (std::fclose(out.release()) != 0)
        ok = false;
    return ok;
}
