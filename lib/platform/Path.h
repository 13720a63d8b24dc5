#pragma once

// TPath: a file or folder path held as its text and as components (a root,
// then the folder and file names). Splitting accepts both "\" and "/" and
// recognises drive ("C:") and network ("\\server") roots, so paths written
// on Windows still split sensibly; a rebuilt text uses "/". Component 0 is
// the server name of a network path, the drive letter of a drive path, and
// empty otherwise. The text is rebuilt from the components lazily, only when
// an operation on the components has made it out of date; a path made from a
// text is split only when its components are first asked for (most paths of
// a song list never are), by whichever thread asks first.

#include "platform/Files.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

class TPath
{
public:
    TPath() = default;
    TPath(std::wstring_view text);
    TPath(const wchar_t* text);
    TPath(const std::wstring& text);
    TPath(const TPath& other);
    TPath(TPath&& other) noexcept;
    TPath& operator=(const TPath& other);
    TPath& operator=(TPath&& other) noexcept;
    ~TPath() = default;

    void Assign(std::wstring_view text);
    void Assign(const char* utf8Text);

    // Same number of components, each equal code unit by code unit.
    bool operator==(const TPath& other) const;

    const std::wstring& Text() const;
    std::string NativeText() const { return NativePath(Text()); }

    unsigned NameCount() const;
    // The last component, or nullptr when there are fewer than two.
    const std::wstring* FileName() const;
    void SetFileName(std::wstring_view name);
    void Append(std::wstring_view relative);
    void Up(unsigned count = 1);

    bool IsRooted() const
    {
        Parts();
        return mRooted;
    }
    const std::vector<std::wstring>& Components() const { return Parts(); }

    // stat() into Status(); false for an empty text or a failed stat.
    bool Exists();
    // Creates the missing folders up to this one; false when the folder
    // already exists or could not be created.
    bool CreateDirectories();
    // Copies the file's bytes and gives the copy the source's access and
    // modification times.
    bool CopyTo(const TPath& destination);

    const TFileStatus& Status() const { return mStatus; }
    TFileStatus& Status() { return mStatus; }

private:
    // The components, split from the text first if they are not yet.
    const std::vector<std::wstring>& Parts() const
    {
        if (!mSplit.load(std::memory_order_acquire))
            SplitText();
        return mComponents;
    }
    void SplitText() const;
    void Rebuild() const;
    void VerifyComponents() const;
    // The assignments' work: from a const TPath& (copied) or a TPath (moved).
    template <class TOther> void AssignFrom(TOther&& other);

    mutable bool mOutOfDate = false; // the components are newer than the text
    mutable bool mRooted = false;
    // The components and mRooted are made from the text (they are made
    // together, once, under a lock).
    mutable std::atomic<bool> mSplit{true};
    wchar_t mSeparator = L'/';
    mutable std::wstring mText;
    mutable std::vector<std::wstring> mComponents;
    TFileStatus mStatus;
};
