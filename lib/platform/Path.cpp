#include "platform/Path.h"

#include "platform/Codepage.h"
#include "platform/FileNames.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <utility>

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

TPath::TPath(const TPath& other) : mSeparator(other.mSeparator), mStatus(other.mStatus)
{
    // A path not split yet gives its text alone: the text is all it holds
    // that does not change while another thread splits it.
    if (!other.mSplit.load(std::memory_order_acquire)) {
        mText = other.mText;
        mSplit.store(false, std::memory_order_relaxed);
        ReportLongComponents(mText);
        return;
    }
    mOutOfDate = other.mOutOfDate;
    mRooted = other.mRooted;
    mText = other.mText;
    mComponents = other.mComponents;
    VerifyComponents();
}

TPath::TPath(TPath&& other) noexcept
    : mOutOfDate(other.mOutOfDate), mRooted(other.mRooted),
      mSplit(other.mSplit.load(std::memory_order_relaxed)), mSeparator(other.mSeparator),
      mText(std::move(other.mText)), mComponents(std::move(other.mComponents)), mStatus(other.mStatus)
{
}

// Assignment takes the components only; the text is rebuilt from them when
// next asked for, so it comes out in this platform's form. A text not split
// yet that is in that form already is taken as it is, still not split.
template <class TOther> void TPath::AssignFrom(TOther&& other)
{
    // Copied from a const path, moved from a path about to go.
    constexpr bool copying = std::is_lvalue_reference_v<TOther>;
    if (!other.mSplit.load(std::memory_order_acquire) && IsInRebuiltForm(other.mText)) {
        mText = std::forward<TOther>(other).mText;
        mComponents.clear();
        mOutOfDate = false;
        mRooted = false;
        mSplit.store(false, std::memory_order_relaxed);
    } else {
        other.Parts();
        mComponents = std::forward<TOther>(other).mComponents;
        mRooted = other.mRooted;
        mSplit.store(true, std::memory_order_relaxed);
        mText.clear();
        mOutOfDate = true;
        if constexpr (copying)
            VerifyComponents();
    }
    mSeparator = other.mSeparator;
    mStatus = other.mStatus;
}

TPath& TPath::operator=(const TPath& other)
{
    if (this != &other)
        AssignFrom(other);
    return *this;
}

TPath& TPath::operator=(TPath&& other) noexcept
{
    if (this != &other)
        AssignFrom(std::move(other));
    return *this;
}

void TPath::Assign(std::wstring_view text)
{
    if (!mOutOfDate && text == mText)
        return;
    mText.assign(text);
    mOutOfDate = false;
    mComponents.clear();
    mRooted = false;
    mSplit.store(true, std::memory_order_relaxed); // nothing to split
    if (mText.empty())
        return;
    if (mText.size() >= 2 && mText.front() == L'"' && mText.back() == L'"')
        mText = mText.substr(1, mText.size() - 2);
    // Separators at the end go where the path has a name before them.
    std::size_t parts = 0;
    ParseComponents(mText, [&](std::wstring_view part) {
        ++parts;
        if (part.size() > kLongComponent)
            ReportLongComponent();
    });
    if (parts > 1) {
        while (!mText.empty() && IsSeparator(mText.back()))
            mText.pop_back();
    }
    mSplit.store(false, std::memory_order_release);
}

void TPath::Assign(const char* utf8Text)
{
    Assign(std::wstring_view(utf8Text ? DecodeFileName(utf8Text) : std::wstring()));
}

void TPath::SplitText() const
{
    const std::lock_guard<std::mutex> lock(g_splitMutex);
    if (mSplit.load(std::memory_order_relaxed))
        return;
    std::vector<std::wstring> components;
    // One component per separator at most, and the root: counted first, so
    // the list is allocated once instead of growing step by step.
    components.reserve(2 + std::size_t(std::count_if(mText.begin(), mText.end(), IsSeparator)));
    mRooted =
        ParseComponents(mText, [&components](std::wstring_view part) { components.emplace_back(part); });
    mComponents = std::move(components);
    // Long components were reported when the text was given.
    mSplit.store(true, std::memory_order_release);
}

void TPath::Rebuild() const
{
    if (mComponents.empty())
        return;
    mText.clear();
    const std::wstring& root = mComponents.front();
    if (mRooted) {
        if (root.size() >= 2) {
            mText.append(2, mSeparator);
            mText += root;
            mText += mSeparator;
        } else if (root.size() == 1) {
            mText += root;
            mText += L':';
            mText += mSeparator;
        } else {
            mText += mSeparator;
        }
    }
    for (std::size_t i = 1; i < mComponents.size(); ++i) {
        if (i > 1)
            mText += mSeparator;
        mText += mComponents[i];
    }
    mOutOfDate = false;
    VerifyComponents();
}

void TPath::VerifyComponents() const
{
    for (const std::wstring& component : mComponents) {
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
    if (mOutOfDate && !mComponents.empty())
        Rebuild();
    return mText;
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
    if (mComponents.size() >= 2) {
        mComponents.back().assign(name);
    } else {
        if (mComponents.empty())
            mComponents.emplace_back();
        mComponents.emplace_back(name);
    }
    mOutOfDate = true;
}

void TPath::Append(std::wstring_view relative)
{
    // Without a root the first piece would become the root and vanish from
    // the text; start from an empty (relative) root instead.
    Parts();
    if (mComponents.empty())
        mComponents.emplace_back();
    std::size_t pos = 0;
    while (pos <= relative.size()) {
        std::size_t end = pos;
        while (end < relative.size() && relative[end] != L'\\' && relative[end] != L':' &&
               relative[end] != L'/')
            ++end;
        if (end > pos)
            mComponents.emplace_back(relative.substr(pos, end - pos));
        pos = end + 1;
    }
    mOutOfDate = true;
}

void TPath::Up(unsigned count)
{
    Parts();
    const std::size_t toRemove = std::min<std::size_t>(count, mComponents.size());
    if (toRemove == 0)
        return;
    const std::size_t removable = std::min(toRemove, mComponents.size() - 1);
    mComponents.resize(mComponents.size() - removable);
    mOutOfDate = true;
}

bool TPath::Exists()
{
    const std::wstring& text = Text();
    if (text.empty())
        return false;
    return StatFile(NativePath(text), mStatus);
}

bool TPath::CreateDirectories()
{
    const std::string native = NativeText();
    TFileStatus status;
    if (!native.empty() && StatFile(native, status)) {
        mStatus = status;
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
    if (source.empty() || !StatFile(source, mStatus))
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
    const timespec times[2] = {{time_t(mStatus.atime), mStatus.atimeNsec},
                               {time_t(mStatus.mtime), mStatus.mtimeNsec}};
    if (::futimens(fileno(out.get()), times) != 0)
        ok = false;
    if (std::fclose(out.release()) != 0)
        ok = false;
    return ok;
}
