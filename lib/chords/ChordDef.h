#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Cantabrix {

// Strings of a definition: index 0 is string 1 (the lowest-pitched string of a
// guitar, the G string of a ukulele) up to index 5 for string 6.
inline constexpr int kStringCount = 6;

// Fret codes. 1..13 stop the string in that row of the grid (row 1 is the base fret).
inline constexpr std::uint8_t kFretOpen = 0;
inline constexpr std::uint8_t kFretAbsent = 14; // the string does not exist, written "u"
inline constexpr std::uint8_t kFretMuted = 15;  // the string is not played, written "x" ("-" reads the same)

// Where a definition came from. Only user definitions are written to chordrc.
inline constexpr std::uint8_t kSourceBuiltin = 1;
inline constexpr std::uint8_t kSourceUser = 2;
inline constexpr std::uint8_t kSourceSong = 4; // made inside a song, or a key name the table lacks

using TFrets = std::array<std::uint8_t, kStringCount>;

// A definition text that the grammar rejects. what() holds an ASCII reason;
// Reason() the same text in wide form for warnings.
class TChordDefError : public std::runtime_error
{
public:
    explicit TChordDefError(const std::string& reason) : std::runtime_error(reason) {}
    std::wstring Reason() const;
};

// A text computed from an otherwise immutable record on first use. Stored
// definitions are shared between threads as const objects, so the first use
// may race: the text is built under a lock and published with release order;
// later reads take no lock.
class TLazyText
{
public:
    TLazyText() = default;
    TLazyText(const TLazyText& other) { CopyFrom(other); }
    TLazyText& operator=(const TLazyText& other)
    {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    ~TLazyText() = default;

    template <class Make> const std::wstring& Get(Make&& make) const
    {
        if (mReady.load(std::memory_order_acquire))
            return mText;
        return Fill(std::forward<Make>(make));
    }

    // Only for a record that no other thread can see (the owner is editing it).
    void Reset()
    {
        mReady.store(false, std::memory_order_relaxed);
        mText.clear();
    }

private:
    template <class Make> const std::wstring& Fill(Make&& make) const;
    void CopyFrom(const TLazyText& other)
    {
        if (other.mReady.load(std::memory_order_acquire)) {
            mText = other.mText;
            mReady.store(true, std::memory_order_release);
        }
    }

    mutable std::wstring mText;
    mutable std::atomic<bool> mReady{false};
};

// One chord fingering. A plain record: members are kept in this order, the
// frets packed in three bytes and the fingers in 32 bits as in the chordrc era
// of the program. The two texts are filled on first use.
class TChordDef
{
public:
    TChordDef() = default;

    // A definition made from values: no key signature, no fingers, the major
    // flag derived from the name.
    TChordDef(std::wstring name, const TFrets& frets, std::uint8_t baseFret, std::uint8_t source,
              std::uint8_t flag = 0);

    // A definition made from text (the {define} grammar). `definition` is the
    // text after the name. When it is absent, or the name itself holds white
    // space, the name ends at its first white space and the rest of it (from
    // "base-fret" when that occurs in it) opens the definition text.
    // Throws TChordDefError for a malformed text.
    static TChordDef FromText(std::wstring_view name, std::optional<std::wstring_view> definition,
                              std::uint8_t source);
    // The same without exceptions: nothing for a malformed text, with the
    // reason in *error when asked for.
    static std::optional<TChordDef> TryFromText(std::wstring_view name,
                                                std::optional<std::wstring_view> definition,
                                                std::uint8_t source, std::wstring* error = nullptr);

    const std::wstring& Name() const { return mName; }
    // Also re-derives the major flag, so that a renamed record stays consistent.
    void SetName(std::wstring name);

    const std::wstring& KeySignature() const { return mKeySignature; }
    void SetKeySignature(std::wstring key);

    // The name in do-re-mi spelling; computed once per record.
    const std::wstring& DoReMiName() const;
    // "{define: NAME base-fret N frets ...}"; computed once per record.
    const std::wstring& DefinitionText() const;

    std::uint8_t Fret(int stringIndex) const;
    void SetFret(int stringIndex, std::uint8_t fret); // fret & 15
    TFrets Frets() const;
    const std::array<std::uint8_t, 3>& PackedFrets() const { return mFrets; }

    std::uint8_t BaseFret() const { return mBaseFret; }
    void SetBaseFret(std::uint8_t baseFret);

    std::uint8_t Source() const { return mSource; }
    void SetSource(std::uint8_t source) { mSource = source; }
    bool IsUserDefinition() const { return (mSource & kSourceUser) != 0; }

    std::uint8_t Flag() const { return mFlag; }
    void SetFlag(std::uint8_t flag) { mFlag = flag; }

    bool IsMajor() const { return mMajor; }
    void SetMajor(bool major) { mMajor = major; }

    std::uint8_t Finger(int stringIndex) const;
    void SetFinger(int stringIndex, std::uint8_t finger); // finger & 15
    std::uint32_t Fingers() const { return mFingers; }
    void SetFingers(std::uint32_t fingers);

    // Strings 5 and 6 both absent: a ukulele definition.
    bool IsFourString() const { return Fret(4) == kFretAbsent && Fret(5) == kFretAbsent; }
    void MakeFourString();

    // Same name, key signature, fingering, source, flag and major flag (the
    // cached texts follow from those).
    friend bool operator==(const TChordDef& a, const TChordDef& b);

private:
    std::wstring mName;
    std::wstring mKeySignature;
    TLazyText mDoReMiName;
    TLazyText mDefinitionText;
    std::array<std::uint8_t, 3> mFrets{};
    std::uint8_t mBaseFret = 0;
    std::uint8_t mSource = 0;
    std::uint8_t mFlag = 0;
    bool mMajor = true;
    std::uint32_t mFingers = 0;
};

// A name is major when it holds no "m" at all, or holds "maj".
bool IsMajorChordName(std::wstring_view name);

// The text form of a definition (the free-function spelling used across the program).
inline const std::wstring& DefinitionText(const TChordDef& def)
{
    return def.DefinitionText();
}

namespace detail {
std::mutex& LazyTextLock();
}

template <class Make> const std::wstring& TLazyText::Fill(Make&& make) const
{
    std::lock_guard<std::mutex> guard(detail::LazyTextLock());
    if (!mReady.load(std::memory_order_relaxed)) {
        mText = make();
        mReady.store(true, std::memory_order_release);
    }
    return mText;
}

} // namespace Cantabrix
