/*
 * Reads chord definitions written as text into packed records and writes such records back as
 * text. FromText separates the name from the definition, which is cut into white-space tokens and
 * read left to right with one running index. A bad value throws TChordDefError out of the whole
 * parse, so no half-read record is returned. Frets and fingers take four bits apiece, and a setter
 * that alters something shown in a cached text resets that text, so that the next request builds
 * it anew.
 */
#include "chords/ChordDef.h"

#include <cwctype>
#include <vector>

#include "chords/ChordNames.h"

namespace Cantabrix {

namespace detail {
std::mutex& LazyTextLock()
{
    // One mutex serves the lazy texts of all records and is not recursive: a builder passed to
    // TLazyText::Get runs with it held and must not ask for another lazy text.
    static std::mutex lock;
    return lock;
}
} // namespace detail

std::wstring TChordDefError::Reason() const
{
    const std::string reason = what();
    return std::wstring(reason.begin(), reason.end());
}

bool IsMajorChordName(std::wstring_view name)
{
    // Only a small m counts: "Am" and "Cdim" are not major, "Cmaj7" is because of "maj", and "CM7"
    // is because it holds no small m.
    return name.find(L'm') == std::wstring_view::npos || name.find(L"maj") != std::wstring_view::npos;
}

namespace {

bool IsSpace(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

wchar_t AsciiLower(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
}

std::vector<std::wstring_view> Tokens(std::wstring_view text)
{
    std::vector<std::wstring_view> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsSpace(text[pos]))
            ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !IsSpace(text[pos]))
            ++pos;
        if (pos > start)
            tokens.push_back(text.substr(start, pos - start));
    }
    return tokens;
}

// Keywords count by their first three letters in either case ("FRE", "Fingerings").
bool IsKeyword(std::wstring_view token, const wchar_t (&prefix)[4])
{
    if (token.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (AsciiLower(token[i]) != prefix[i])
            return false;
    return true;
}

bool IsNotPlayed(std::wstring_view token)
{
    return token == L"x" || token == L"X" || token == L"-";
}

unsigned ParseDecimal(std::wstring_view token, unsigned max, const char* what)
{
    // Nine digits at most keep the value below 1,000,000,000, so it cannot wrap before the range
    // check; leading zeros count towards the nine.
    if (token.empty() || token.size() > 9)
        throw TChordDefError(std::string("invalid ") + what);
    unsigned value = 0;
    for (wchar_t c : token) {
        if (c < L'0' || c > L'9')
            throw TChordDefError(std::string("invalid ") + what);
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    if (value > max)
        throw TChordDefError(std::string(what) + " out of range");
    return value;
}

std::uint8_t ParseBaseFret(std::wstring_view token)
{
    if (IsNotPlayed(token))
        return 0;
    return static_cast<std::uint8_t>(ParseDecimal(token, 255, "base fret"));
}

std::uint8_t ParseFret(std::wstring_view token)
{
    // The numbers 14 and 15 are accepted too and mean the same as "u" and "x". A lone "-" is not
    // played, but "-1" is rejected because the sign is no digit.
    if (IsNotPlayed(token))
        return kFretMuted;
    if (token == L"u" || token == L"U")
        return kFretAbsent;
    return static_cast<std::uint8_t>(ParseDecimal(token, 15, "fret"));
}

std::uint8_t ParseFinger(std::wstring_view token)
{
    if (IsNotPlayed(token))
        return 0;
    return static_cast<std::uint8_t>(ParseDecimal(token, 15, "finger"));
}

bool IsSectionKeyword(std::wstring_view token)
{
    return IsKeyword(token, L"fin") || IsKeyword(token, L"key");
}

// The optional parts after the frets: "fingers G1..G6" and "key K", in any
// order. Anything else is passed over, as are surplus values.
void ParseSections(const std::vector<std::wstring_view>& tokens, std::size_t index, TChordDef& def)
{
    while (index < tokens.size()) {
        const std::wstring_view token = tokens[index++];
        if (IsKeyword(token, L"fin")) {
            // Fewer than six values are fine: "fingers 1 2 key G" stops at "key" and leaves the
            // other four strings as they were.
            for (int string = 0;
                 string < kStringCount && index < tokens.size() && !IsSectionKeyword(tokens[index]); ++string)
                def.SetFinger(string, ParseFinger(tokens[index++]));
        } else if (IsKeyword(token, L"key")) {
            if (index >= tokens.size())
                throw TChordDefError("key without a name");
            def.SetKeySignature(std::wstring(tokens[index++]));
        }
    }
}

void ParseDefinition(std::wstring_view text, TChordDef& def)
{
    const std::vector<std::wstring_view> tokens = Tokens(text);
    if (tokens.empty())
        throw TChordDefError("no definition");
    std::size_t index = 0;
    if (IsKeyword(tokens[0], L"bas")) {
        if (tokens.size() < 2)
            throw TChordDefError("base-fret without a value");
        def.SetBaseFret(ParseBaseFret(tokens[1]));
        if (tokens.size() < 3 || !IsKeyword(tokens[2], L"fre"))
            throw TChordDefError("no frets");
        index = 3;
        // Frets missing at the end stay open.
        for (int string = 0;
             string < kStringCount && index < tokens.size() && !IsSectionKeyword(tokens[index]); ++string)
            def.SetFret(string, ParseFret(tokens[index++]));
    } else {
        // The form without keywords, such as "1 x 0 2 2 1 0": the base fret comes first, and all
        // six frets must follow, since no keyword marks where they start or end.
        if (tokens.size() < 1 + kStringCount)
            throw TChordDefError("too few values: a base fret and six frets are needed");
        def.SetBaseFret(ParseBaseFret(tokens[0]));
        for (int string = 0; string < kStringCount; ++string)
            def.SetFret(string, ParseFret(tokens[1 + string]));
        index = 1 + kStringCount;
    }
    ParseSections(tokens, index, def);
}

void AppendDecimal(std::wstring& text, unsigned value)
{
    text += std::to_wstring(value);
}

} // namespace

TChordDef::TChordDef(std::wstring name, const TFrets& frets, std::uint8_t baseFret, std::uint8_t source,
                     std::uint8_t flag)
    : mName(std::move(name)), mBaseFret(baseFret), mSource(source), mFlag(flag)
{
    // The parameter has been moved from, so the flag must come from the member.
    mMajor = IsMajorChordName(mName);
    for (int string = 0; string < kStringCount; ++string)
        SetFret(string, frets[string]);
}

TChordDef TChordDef::FromText(std::wstring_view name, std::optional<std::wstring_view> definition,
                              std::uint8_t source)
{
    std::size_t start = 0;
    while (start < name.size() && IsSpace(name[start]))
        ++start;
    name.remove_prefix(start);

    std::size_t space = 0;
    while (space < name.size() && !IsSpace(name[space]))
        ++space;

    std::wstring text;
    if (space < name.size()) {
        // The name as written carries the definition (or its beginning).
        std::wstring_view tail = name.substr(space);
        // The name "Am base-fret 1" with the definition "frets x 0 2 2 1 0" gives the text
        // "base-fret 1 frets x 0 2 2 1 0". This search is case-sensitive; when it finds nothing,
        // the whole tail is parsed, where "BASE-FRET" is still recognised as the first token.
        const std::size_t baseFret = name.find(L"base-fret", space);
        if (baseFret != std::wstring_view::npos)
            tail = name.substr(baseFret);
        text = tail;
        if (definition) {
            text += L' ';
            text += *definition;
        }
        name = name.substr(0, space);
    } else if (definition) {
        text = *definition;
    } else {
        throw TChordDefError("no definition");
    }
    if (name.empty())
        throw TChordDefError("no chord name");

    // Zeroed frets mean open strings, the value that stays where the text gives fewer than six.
    TChordDef def(std::wstring(name), TFrets{}, 0, source, 0);
    ParseDefinition(text, def);
    return def;
}

std::optional<TChordDef> TChordDef::TryFromText(std::wstring_view name,
                                                std::optional<std::wstring_view> definition,
                                                std::uint8_t source, std::wstring* error)
{
    try {
        return FromText(name, definition, source);
    } catch (const TChordDefError& e) {
        if (error)
            *error = e.Reason();
        return std::nullopt;
    }
}

void TChordDef::SetName(std::wstring name)
{
    mName = std::move(name);
    mMajor = IsMajorChordName(mName);
    mDoReMiName.Reset();
    mDefinitionText.Reset();
}

void TChordDef::SetKeySignature(std::wstring key)
{
    mKeySignature = std::move(key);
    mDefinitionText.Reset();
}

const std::wstring& TChordDef::DoReMiName() const
{
    return mDoReMiName.Get([this] { return DoReMiSpelling(mName); });
}

const std::wstring& TChordDef::DefinitionText() const
{
    // Builds, for example, "{define: Am base-fret 1 frets x 0 2 2 1 0}". It runs with LazyTextLock
    // held, so it reads the fields directly.
    return mDefinitionText.Get([this] {
        std::wstring text = L"{define: ";
        text += mName;
        text += L" base-fret ";
        AppendDecimal(text, mBaseFret);
        text += L" frets";
        for (int string = 0; string < kStringCount; ++string) {
            text += L' ';
            const std::uint8_t fret = Fret(string);
            if (fret == kFretAbsent)
                text += L'u';
            else if (fret == kFretMuted)
                text += L'x';
            else
                AppendDecimal(text, fret);
        }
        // Leaving the section out when no finger is set loses nothing, since parsing starts from
        // zero fingers.
        if (mFingers != 0) {
            text += L" fingers";
            for (int string = 0; string < kStringCount; ++string) {
                text += L' ';
                AppendDecimal(text, Finger(string));
            }
        }
        if (!mKeySignature.empty()) {
            text += L" key ";
            text += mKeySignature;
        }
        text += L'}';
        return text;
    });
}

std::uint8_t TChordDef::Fret(int stringIndex) const
{
    // Each byte holds two strings, the even index in the low half: index 3 is the high half of
    // byte 1. The caller must pass 0 to 5.
    const std::uint8_t byte = mFrets[static_cast<std::size_t>(stringIndex / 2)];
    return (stringIndex % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
}

void TChordDef::SetFret(int stringIndex, std::uint8_t fret)
{
    std::uint8_t& byte = mFrets[static_cast<std::size_t>(stringIndex / 2)];
    // Cut to four bits first, or a larger value would spill into the neighbouring string. Setting
    // index 1 to fret 3 in a byte of 0x0F gives 0x3F: index 0 stays muted and index 1 gets 3.
    fret &= 0x0F;
    if (stringIndex % 2 == 0)
        byte = static_cast<std::uint8_t>((byte & 0xF0) | fret);
    else
        byte = static_cast<std::uint8_t>((byte & 0x0F) | (fret << 4));
    mDefinitionText.Reset();
}

TFrets TChordDef::Frets() const
{
    TFrets frets{};
    for (int string = 0; string < kStringCount; ++string)
        frets[string] = Fret(string);
    return frets;
}

void TChordDef::SetBaseFret(std::uint8_t baseFret)
{
    mBaseFret = baseFret;
    mDefinitionText.Reset();
}

std::uint8_t TChordDef::Finger(int stringIndex) const
{
    // Index 0 is in the lowest four bits, so 0x321 gives 1, 2 and 3 for the first three strings.
    return static_cast<std::uint8_t>((mFingers >> (4 * stringIndex)) & 0x0F);
}

void TChordDef::SetFinger(int stringIndex, std::uint8_t finger)
{
    const unsigned shift = 4u * static_cast<unsigned>(stringIndex);
    mFingers = (mFingers & ~(0x0Fu << shift)) | (static_cast<std::uint32_t>(finger & 0x0F) << shift);
    mDefinitionText.Reset();
}

void TChordDef::SetFingers(std::uint32_t fingers)
{
    // Six strings use 24 bits; stray bits above them would make equal fingerings compare unequal
    // and make DefinitionText write a section of zeros.
    mFingers = fingers & 0x00FFFFFFu;
    mDefinitionText.Reset();
}

void TChordDef::MakeFourString()
{
    // IsFourString tests these two strings, and ChordMap picks the table for a record by its
    // answer.
    SetFret(4, kFretAbsent);
    SetFret(5, kFretAbsent);
}

bool operator==(const TChordDef& a, const TChordDef& b)
{
    // ChordMap keeps a stored record when this holds, so a field left out here could let a changed
    // definition be dropped as a repeat.
    return a.mName == b.mName && a.mKeySignature == b.mKeySignature && a.mFrets == b.mFrets &&
           a.mBaseFret == b.mBaseFret && a.mSource == b.mSource && a.mFlag == b.mFlag &&
           a.mMajor == b.mMajor && a.mFingers == b.mFingers;
}

} // namespace Cantabrix
