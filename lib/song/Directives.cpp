// The directive handler: recognises a directive's name in its long or short
// form and calls the matching visitor operation or changes the song's state.

#include "song/Directives.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>
#include <string_view>

#include "chords/CXChords.h"
#include "chords/ChordMap.h"
#include "chords/ChordNames.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "song/SongFile.h"
#include "song/SongOutput.h"
#include "song/TextUtil.h"

namespace {
// The long forms, with lengths the compiler knows.
constexpr std::wstring_view kSubtitleForm = L"subtitle";
// The pointers in SongDirective below are taken from these views with data(). Each view covers a
// whole string literal, so such a pointer is NUL-terminated and can also serve as plain text.
constexpr std::wstring_view kStartOfChorusForm = L"start_of_chorus";
constexpr std::wstring_view kEndOfChorusForm = L"end_of_chorus";
constexpr std::wstring_view kStartOfTabForm = L"start_of_tab";
constexpr std::wstring_view kEndOfTabForm = L"end_of_tab";
constexpr std::wstring_view kColumnBreakForm = L"column_break";
constexpr std::wstring_view kCommentForm = L"comment";
constexpr std::wstring_view kArtistForm = L"artist";
constexpr std::wstring_view kCopyrightForm = L"copyright";
constexpr std::wstring_view kGuitarCommentForm = L"guitar_comment";
constexpr std::wstring_view kTitleForm = L"title";
constexpr std::wstring_view kNewSongForm = L"new_song";
constexpr std::wstring_view kNewPhysicalPageForm = L"new_physical_page";
constexpr std::wstring_view kNewPageForm = L"new_page";
constexpr std::wstring_view kDataForm = L"data_";
constexpr std::wstring_view kFooterForm = L"footer";
constexpr std::wstring_view kDefineForm = L"define";
constexpr std::wstring_view kKeyForm = L"key";
constexpr std::wstring_view kCapoForm = L"capo";
constexpr std::wstring_view kMetaForm = L"meta";
constexpr std::wstring_view kImageForm = L"image";
constexpr std::wstring_view kCommentItalicForm = L"comment_italic";
constexpr std::wstring_view kCommentBoxForm = L"comment_box";
constexpr std::wstring_view kHighlightForm = L"highlight";
constexpr std::wstring_view kStartOfVerseForm = L"start_of_verse";
constexpr std::wstring_view kEndOfVerseForm = L"end_of_verse";
constexpr std::wstring_view kStartOfBridgeForm = L"start_of_bridge";
constexpr std::wstring_view kEndOfBridgeForm = L"end_of_bridge";
constexpr std::wstring_view kStartOfGridForm = L"start_of_grid";
constexpr std::wstring_view kEndOfGridForm = L"end_of_grid";
constexpr std::wstring_view kChorusForm = L"chorus";
constexpr std::wstring_view kAlbumForm = L"album";
constexpr std::wstring_view kYearForm = L"year";
constexpr std::wstring_view kTempoForm = L"tempo";
constexpr std::wstring_view kTimeForm = L"time";
constexpr std::wstring_view kDurationForm = L"duration";
constexpr std::wstring_view kComposerForm = L"composer";
constexpr std::wstring_view kLyricistForm = L"lyricist";
constexpr std::wstring_view kArrangerForm = L"arranger";
constexpr std::wstring_view kCustomForm = L"x_";
} // namespace

namespace SongDirective {
// These pointers act as identities: Classify returns one of them and the handler compares it with
// ==, not by text. A string with the same letters from elsewhere would not compare equal, so a
// directive's name has to go through Classify or SongDirective::Resolve first.
const wchar_t* const kSubtitle = kSubtitleForm.data();
const wchar_t* const kStartOfChorus = kStartOfChorusForm.data();
const wchar_t* const kEndOfChorus = kEndOfChorusForm.data();
const wchar_t* const kStartOfTab = kStartOfTabForm.data();
const wchar_t* const kEndOfTab = kEndOfTabForm.data();
const wchar_t* const kColumnBreak = kColumnBreakForm.data();
const wchar_t* const kComment = kCommentForm.data();
const wchar_t* const kArtist = kArtistForm.data();
const wchar_t* const kCopyright = kCopyrightForm.data();
const wchar_t* const kGuitarComment = kGuitarCommentForm.data();
const wchar_t* const kTitle = kTitleForm.data();
const wchar_t* const kNewSong = kNewSongForm.data();
const wchar_t* const kNewPhysicalPage = kNewPhysicalPageForm.data();
const wchar_t* const kNewPage = kNewPageForm.data();
const wchar_t* const kData = kDataForm.data();
const wchar_t* const kFooter = kFooterForm.data();
const wchar_t* const kDefine = kDefineForm.data();
const wchar_t* const kKey = kKeyForm.data();
const wchar_t* const kCapo = kCapoForm.data();
const wchar_t* const kMeta = kMetaForm.data();
const wchar_t* const kImage = kImageForm.data();
const wchar_t* const kCommentItalic = kCommentItalicForm.data();
const wchar_t* const kCommentBox = kCommentBoxForm.data();
const wchar_t* const kHighlight = kHighlightForm.data();
const wchar_t* const kStartOfVerse = kStartOfVerseForm.data();
const wchar_t* const kEndOfVerse = kEndOfVerseForm.data();
const wchar_t* const kStartOfBridge = kStartOfBridgeForm.data();
const wchar_t* const kEndOfBridge = kEndOfBridgeForm.data();
const wchar_t* const kStartOfGrid = kStartOfGridForm.data();
const wchar_t* const kEndOfGrid = kEndOfGridForm.data();
const wchar_t* const kChorus = kChorusForm.data();
const wchar_t* const kAlbum = kAlbumForm.data();
const wchar_t* const kYear = kYearForm.data();
const wchar_t* const kTempo = kTempoForm.data();
const wchar_t* const kTime = kTimeForm.data();
const wchar_t* const kDuration = kDurationForm.data();
const wchar_t* const kComposer = kComposerForm.data();
const wchar_t* const kLyricist = kLyricistForm.data();
const wchar_t* const kArranger = kArrangerForm.data();
const wchar_t* const kCustom = kCustomForm.data();
} // namespace SongDirective

namespace {

using namespace SongDirective;
using SongText::Lower;
using SongText::Trim;
using SongText::TrimLeft;
using TValue = std::optional<std::wstring_view>;

// The directive text is handled in a buffer of this many characters with its NUL.
constexpr std::size_t kDirectiveBufferSize = 2048;
// Names are compared with the long forms over at most this many characters.
constexpr std::size_t kMatchLength = 10;
// Names end at "{", ":", "}" or a line feed.
bool IsNameSeparator(wchar_t c)
{
    return c == L'{' || c == L':' || c == L'}' || c == L'\n';
}

// The name matches when its first n characters (n = its length, at most 10)
// equal those of the long form followed by NULs: "s", "sub" and "subtitle"
// match "subtitle", "subtitles" does not.
bool MatchesLongForm(std::wstring_view name, std::wstring_view longForm)
{
    // With an empty name nothing is compared and the result is true for whatever long form is
    // asked about; HandleDirective turns empty names away before it classifies. Past ten
    // characters the rest of the name is ignored, so "start_of_chorus" is decided by "start_of_c".
    const std::size_t n = std::min(name.size(), kMatchLength);
    for (std::size_t i = 0; i < n; ++i) {
        // The NUL stands for the end of a long form shorter than the name. It makes "comment_box"
        // fail against "comment" at the underscore, so it can reach its own row further down.
        const wchar_t expected = i < longForm.size() ? longForm[i] : L'\0';
        if (name[i] != expected)
            return false;
    }
    return true;
}

// Directives whose value is a data value under the directive's own name,
// in table order.
const wchar_t* const kSongDataForms[] = {kAlbum,    kYear,     kTempo,    kTime,
                                         kDuration, kComposer, kLyricist, kArranger};

bool IsSongDataDirective(const wchar_t* directive)
{
    // Compares pointers, which works because Classify returns the elements of this same array for
    // these directives.
    return std::find(std::begin(kSongDataForms), std::end(kSongDataForms), directive) !=
           std::end(kSongDataForms);
}

// The long form of the first row of the directive table that the lower-cased
// name matches, or nullptr.
const wchar_t* Classify(std::wstring_view name)
{
    using namespace std::string_view_literals;
    // The long form may be abbreviated to any prefix, while the short forms must match exactly.
    // Several rows can accept one abbreviation, so the order of the tests below decides: "co" is a
    // column break, "com" a comment, "comp" the composer. Moving a row changes what existing songs
    // mean.
    auto is = [&](std::wstring_view longForm, std::wstring_view short1 = {}, std::wstring_view short2 = {}) {
        return MatchesLongForm(name, longForm) || (!short1.empty() && name == short1) ||
               (!short2.empty() && name == short2);
    };
    if (is(kSubtitleForm, L"su"sv, L"st"sv))
        return kSubtitle;
    // This row also takes the abbreviations shared by the start_of_ names, such as "sta" or
    // "start_of_", because it is the first of them to be tried.
    if (is(kStartOfChorusForm, L"soc"sv))
        return kStartOfChorus;
    if (is(kEndOfChorusForm, L"eoc"sv))
        return kEndOfChorus;
    if (is(kStartOfTabForm, L"sot"sv))
        return kStartOfTab;
    if (is(kEndOfTabForm, L"eot"sv))
        return kEndOfTab;
    // "c" is a comment, so the long form is not tried for one character.
    if ((name.size() > 1 && MatchesLongForm(name, kColumnBreakForm)) || name == L"colb"sv)
        return kColumnBreak;
    if (is(kCommentForm, L"c"sv))
        return kComment;
    if (is(kArtistForm))
        return kArtist;
    if (is(kCopyrightForm))
        return kCopyright;
    if (is(kGuitarCommentForm, L"gc"sv))
        return kGuitarComment;
    if (is(kTitleForm, L"t"sv))
        return kTitle;
    if (is(kNewSongForm, L"ns"sv))
        return kNewSong;
    // Tried before new_page, so the shared abbreviation "new_p" means a physical page, while
    // "new_pa" fails here and reaches the next row.
    if (is(kNewPhysicalPageForm, L"npp"sv))
        return kNewPhysicalPage;
    if (is(kNewPageForm, L"np"sv))
        return kNewPage;
    // Only the prefix is tested because the rest of the name is the data key. A prefix with
    // nothing after it is accepted here and refused by HandleDirective as an empty key.
    if (name.starts_with(L"data_"sv) || name.starts_with(L"d_"sv))
        return kData;
    if (is(kFooterForm, L"f"sv))
        return kFooter;
    // A prefix test, since the chord may be part of the name: in "define G base-fret 1" no colon
    // ends the name, so all of it arrives here.
    if (name.starts_with(L"def"sv))
        return kDefine;
    if (name.starts_with(L"key"sv) || name == L"k"sv)
        return kKey;
    // This name and the next two must be written in full; "cap" matches neither this row nor a
    // later one and is reported as invalid.
    if (name == kCapoForm)
        return kCapo;
    if (name == kMetaForm)
        return kMeta;
    if (name == kImageForm)
        return kImage;
    // Names that later song files use. They come after every row above, so
    // that each name and abbreviation those rows take keeps its meaning.
    if (is(kCommentItalicForm, L"ci"sv))
        return kCommentItalic;
    if (is(kCommentBoxForm, L"cb"sv))
        return kCommentBox;
    if (is(kHighlightForm))
        return kHighlight;
    if (is(kStartOfVerseForm, L"sov"sv))
        return kStartOfVerse;
    if (is(kEndOfVerseForm, L"eov"sv))
        return kEndOfVerse;
    if (is(kStartOfBridgeForm, L"sob"sv))
        return kStartOfBridge;
    if (is(kEndOfBridgeForm, L"eob"sv))
        return kEndOfBridge;
    if (is(kStartOfGridForm, L"sog"sv))
        return kStartOfGrid;
    if (is(kEndOfGridForm, L"eog"sv))
        return kEndOfGrid;
    if (is(kChorusForm))
        return kChorus;
    // Being near the end, these get what the rows above leave over: "t" and "ti" are the title,
    // "tim" is the time and "te" the tempo.
    for (const wchar_t* form : kSongDataForms)
        if (is(form))
            return form;
    if (name.starts_with(kCustomForm))
        return kCustom;
    return nullptr;
}

} // namespace

// Offers the handler's own lookup to other code. The name must already be lower-cased; the result
// can be compared with the SongDirective constants by pointer and is nullptr for an unknown name.
const wchar_t* SongDirective::Resolve(std::wstring_view lowerName)
{
    return Classify(lowerName);
}

namespace {

// wcstol in base 10, with the range of the 32-bit long of the original.
long ParseLong(const std::wstring& text)
{
    // Leading blanks are skipped and reading stops at the first character that is not part of the
    // number, so "50 height=20" gives 50. Text without a number gives 0. The clamp matters where
    // long has 64 bits, and lets callers narrow the result to int32_t without loss.
    const long value = std::wcstol(text.c_str(), nullptr, 10);
    return std::clamp<long>(value, INT32_MIN, INT32_MAX);
}

} // namespace

// Splits the text into name and value, classifies the lower-cased name and dispatches on the
// resulting pointer. For "t: Hello" the name is "t", the value " Hello", and the visitor gets
// Title("Hello"). The three flags belong to the caller and carry the song's state from one
// directive to the next. The result is the visitor's or a warning's code, or kOutputContinue when
// there was nothing to send.
int TSongFile::HandleDirective(std::wstring_view fullText, bool& inChorus, bool& inTab, bool& bodyNotStarted,
                               bool printChords)
{
    // The handler's buffer: longer directive texts are cut. Every text handed
    // to the visitor runs to the end of the directive, so the NUL after the
    // copy ends them all.
    wchar_t buffer[kDirectiveBufferSize];
    // One place is kept for the NUL, so at most 2047 characters are handled.
    const std::size_t size = std::min(fullText.size(), kDirectiveBufferSize - 1);
    std::wmemcpy(buffer, fullText.data(), size);
    buffer[size] = L'\0';
    const std::wstring_view text(buffer, size);
    // Cleared first, so that after an invalid directive it is nullptr instead of naming the
    // directive before it.
    mLastDirective = nullptr;

    std::size_t nameStart = 0;
    // Leading separators are skipped, so ":title" is read like "title".
    while (nameStart < size && IsNameSeparator(text[nameStart]))
        ++nameStart;
    if (nameStart == size)
        return WarnLimited(L"Invalid Directive : []");
    std::size_t nameEnd = nameStart;
    while (nameEnd < size && !IsNameSeparator(text[nameEnd]))
        ++nameEnd;
    const std::wstring_view nameAsWritten = text.substr(nameStart, nameEnd - nameStart);
    TValue value;
    // The value stays absent when nothing follows the separator: "t:" has none, while "t: " has
    // the value " ". The branches below rely on the difference, since an absent value stores
    // nothing and a blank one stores an empty text.
    if (nameEnd + 1 < size)
        value = text.substr(nameEnd + 1);
    wchar_t lowerBuffer[kDirectiveBufferSize];
    // The name is a part of the buffer, so it fits in an array of the same size. Lower-casing goes
    // character by character, which keeps positions in both spellings aligned; the written form is
    // kept because DefineDirective needs the chord's capitals.
    for (std::size_t i = 0; i < nameAsWritten.size(); ++i)
        lowerBuffer[i] = SongText::LowerChar(nameAsWritten[i]);
    const std::wstring_view name(lowerBuffer, nameAsWritten.size());

    const wchar_t* const directive = Classify(name);
    if (!directive)
        return WarnLimited(L"Invalid Directive : [" + std::wstring(name) + L"]");
    mLastDirective = directive;

    // The block and comment directives are the ones that may open the song's body, so they alone
    // are given bodyNotStarted. Titles, keys and the others below leave it closed.
    if (IsBlockDirective(directive))
        return BlockDirective(directive, value, inChorus, inTab, bodyNotStarted, printChords);
    if (IsCommentDirective(directive))
        return CommentDirective(directive, value, bodyNotStarted, printChords);

    TSongOutput& out = *mOutput;
    if (directive == kSubtitle)
        return SubtitleDirective(value);
    if (directive == kColumnBreak)
        return out.ColumnBreak();
    // Only the left side is trimmed, because the visitor receives a bare pointer and reads up to
    // the buffer's NUL. The buffer is local to this call, so a visitor has to copy any text it
    // wants to keep.
    if (directive == kArtist)
        return out.Artist(TrimLeft(value.value_or(L"")).data());
    if (directive == kCopyright)
        return out.Copyright(TrimLeft(value.value_or(L"")).data());
    if (directive == kTitle)
        return out.Title(TrimLeft(value.value_or(L"")).data());
    if (directive == kNewSong) {
        // The finished song's grids must go out before NewSong(), and the set is emptied
        // afterwards so that the next song collects its own chords. Clearing it destroys no
        // definitions, as the set does not own them.
        if (mPrintChords && mPrintGrids)
            out.ChordGrids(mUsedChords);
        mUsedChords.clear();
        return out.NewSong();
    }
    if (directive == kNewPhysicalPage)
        return out.NewPhysicalPage();
    if (directive == kNewPage)
        return out.NewPage();
    if (directive == kData) {
        // Classify has made sure of an underscore, and the first one ends the prefix:
        // "data_my_key" gives "my_key". The key comes from the lower-cased name, so its spelling
        // in capitals does not matter.
        const std::wstring key(name.substr(name.find(L'_') + 1));
        if (key.empty())
            return WarnLimited(L"Invalid data key");
        if (value)
            InsertDataValue(key, Trim(*value));
        return kOutputContinue;
    }
    if (directive == kFooter) {
        if (value)
            InsertDataValue(kKeyFormatFooter, Trim(*value));
        return kOutputContinue;
    }
    if (directive == kDefine)
        return DefineDirective(nameAsWritten, name, value);
    if (directive == kKey)
        return KeyDirective(value);
    if (directive == kCapo)
        return CapoDirective(value);
    if (directive == kMeta)
        return MetaDirective(value);
    if (directive == kImage)
        return ImageDirective(value);
    if (IsSongDataDirective(directive)) {
        // Stored under the full name even when abbreviated, so "te: 120" sets "tempo".
        // MetaDirective stores "meta: tempo 120" under the same key, and whichever comes first in
        // the song is kept.
        if (value)
            InsertDataValue(std::wstring(directive), Trim(*value));
        return kOutputContinue;
    }
    // kCustom: another program's directive.
    return kOutputContinue;
}

// Opens the song's body before the first thing printed in it. Callers must return at once when the
// result is not kOutputContinue, before sending their own output.
int TSongFile::BeginBody(bool& bodyNotStarted)
{
    if (!bodyNotStarted)
        return kOutputContinue;
    // Cleared before the visitor is called, so the body is not opened a second time even if
    // BeginSongBody() asks to stop.
    bodyNotStarted = false;
    return mOutput->BeginSongBody();
}

// Must agree with the branches of BlockDirective, which treats whatever it does not test for as
// {chorus}. A directive added here needs a branch there as well.
bool TSongFile::IsBlockDirective(const wchar_t* directive)
{
    return directive == kStartOfChorus || directive == kEndOfChorus || directive == kStartOfTab ||
           directive == kEndOfTab || directive == kStartOfVerse || directive == kEndOfVerse ||
           directive == kStartOfBridge || directive == kEndOfBridge || directive == kStartOfGrid ||
           directive == kEndOfGrid || directive == kChorus;
}

int TSongFile::BlockDirective(const wchar_t* directive, TValue value, bool& inChorus, bool& inTab,
                              bool& bodyNotStarted, bool printChords)
{
    TSongOutput& out = *mOutput;
    // A section's or recalled chorus's label, unchanged as a comment's text;
    // none when the value is absent or blank.
    const wchar_t* const label = value && !Trim(*value).empty() ? value->data() : nullptr;
    if (directive == kStartOfChorus) {
        if (const int r = BeginBody(bodyNotStarted); r != kOutputContinue)
            return r;
        const int r = out.StartOfChorus();
        // Set whatever the visitor returned, so the flag matches the start that was already sent.
        inChorus = true;
        return r;
    }
    if (directive == kEndOfChorus) {
        // An end without a start is only warned about; the visitor does not see it, so it gets no
        // unmatched end of a chorus.
        if (!inChorus)
            return Warn(L"Not in a chorus.");
        const int r = out.EndOfChorus();
        inChorus = false;
        return r;
    }
    if (directive == kStartOfTab || directive == kStartOfGrid) {
        // A grid is read as a tab: its bars and chord names are text. With
        // chords off the lines that follow are dropped.
        int r = kOutputContinue;
        if (printChords) {
            if (r = BeginBody(bodyNotStarted); r != kOutputContinue)
                return r;
            r = directive == kStartOfTab ? out.StartOfTab() : out.StartOfGrid();
        }
        // Set even when chords are off and nothing was sent, so that the lines up to the end are
        // still treated as a tab and the end directive finds its start. Tabs and grids share this
        // one flag.
        inTab = true;
        return r;
    }
    if (directive == kEndOfTab || directive == kEndOfGrid) {
        if (!inTab)
            return Warn(directive == kEndOfTab ? L"Not in a tab." : L"Not in a grid.");
        // With chords off the visitor was not told of the start, so it is not told of the end
        // either.
        const int r = !printChords             ? kOutputContinue
                      : directive == kEndOfTab ? out.EndOfTab()
                                               : out.EndOfGrid();
        inTab = false;
        return r;
    }
    if (directive == kStartOfVerse || directive == kStartOfBridge) {
        if (const int r = BeginBody(bodyNotStarted); r != kOutputContinue)
            return r;
        // No flag is kept for verses and bridges: their ends are passed to the visitor without
        // checking for a start.
        return out.StartOfSection(directive == kStartOfVerse ? TSongSection::Verse : TSongSection::Bridge,
                                  label);
    }
    if (directive == kEndOfVerse || directive == kEndOfBridge)
        return out.EndOfSection(directive == kEndOfVerse ? TSongSection::Verse : TSongSection::Bridge);
    // {chorus}
    if (const int r = BeginBody(bodyNotStarted); r != kOutputContinue)
        return r;
    return ChorusDirective(label, inChorus, inTab);
}

bool TSongFile::IsCommentDirective(const wchar_t* directive)
{
    return directive == kComment || directive == kGuitarComment || directive == kCommentItalic ||
           directive == kCommentBox || directive == kHighlight;
}

// Ordering matters here: a guitar comment hidden with the chords returns before BeginBody and so
// does not open the body, while a comment without a value does open it and then prints nothing.
int TSongFile::CommentDirective(const wchar_t* directive, TValue value, bool& bodyNotStarted,
                                bool printChords)
{
    // Instrument comments go with the chords.
    if (directive == kGuitarComment && !printChords)
        return kOutputContinue;
    if (const int r = BeginBody(bodyNotStarted); r != kOutputContinue)
        return r;
    if (!value)
        return kOutputContinue;
    TSongOutput& out = *mOutput;
    // The text goes out as written, including the blank after the colon.
    if (directive == kComment)
        return out.Comment(value->data());
    if (directive == kGuitarComment)
        return out.GuitarComment(value->data());
    // Anything not named before this point becomes a highlight, so a new comment directive must be
    // added here as well as in IsCommentDirective.
    const TCommentStyle style = directive == kCommentItalic ? TCommentStyle::Italic
                                : directive == kCommentBox  ? TCommentStyle::Box
                                                            : TCommentStyle::Highlight;
    return out.StyledComment(style, value->data());
}

// Handles {chorus} in one of two ways. A visitor that does not replay gets just the label through
// RecallChorus(). For one that does, this sends the label and the start of the chorus and then
// sets replayRequested; the chorus's lines are not read here.
int TSongFile::ChorusDirective(const wchar_t* label, bool& inChorus, bool inTab)
{
    TSongOutput& out = *mOutput;
    if (!out.ReplaysRecalledChorus())
        return out.RecallChorus(label);
    TChorusRecall* const recall = mRecall.get();
    // A {chorus} within the chorus being shown again would never end.
    if (recall && recall->replaying)
        return kOutputContinue;
    if (recall && recall->resumeHere) {
        // The label and the start of the chorus went out before the page
        // filled up; the chorus goes on where it stopped.
        inChorus = false;
        recall->replayRequested = true;
        return kOutputContinue;
    }
    const int r = out.RecallChorus(label);
    // The record may be null or hold no chorus yet. The label has gone out by then, so a song that
    // recalls a chorus too early shows the label and also gets the warning.
    const bool haveChorus = recall && recall->from != TChorusRecall::kNone;
    if (r != kOutputContinue)
        return r;
    if (!haveChorus)
        return Warn(L"No chorus to recall.");
    // Within an open chorus or tab the label is all there is to show.
    if (inChorus || inTab)
        return kOutputContinue;
    const int started = out.StartOfChorus();
    // Requested only if the visitor wants to go on; otherwise its code is returned and any earlier
    // request is withdrawn.
    recall->replayRequested = started == kOutputContinue;
    return started;
}

void TSongFile::InsertDataValue(const std::wstring& key, std::wstring_view value)
{
    // The first occurrence in the file wins.
    if (!mDataValues)
        mDataValues = std::make_unique<std::map<std::wstring, std::wstring>>();
    // emplace leaves an existing entry alone: after "tempo: 100" a later "meta: tempo 120" changes
    // nothing. A blank first value counts too and keeps later ones out.
    mDataValues->emplace(key, std::wstring(value));
}

int TSongFile::SubtitleDirective(TValue value)
{
    if (!value)
        return kOutputContinue;
    const std::wstring_view text = TrimLeft(*value);
    // A blank subtitle is dropped, whereas a blank title is still sent to the visitor.
    if (text.empty())
        return kOutputContinue;
    return mOutput->Subtitle(text.data());
}

// Sends the key to the visitor and counts it in mCurrentKey. Names found in the chord table are
// transposed with the song; others are passed on unchanged. An absent or blank value is ignored
// and not counted.
int TSongFile::KeyDirective(TValue value)
{
    if (!value)
        return kOutputContinue;
    const std::wstring_view name = Trim(*value);
    Cantabrix::TCXChords& table = Cantabrix::TCXChords::Instance();
    if (const Cantabrix::TChordDef* def = table.Find(name)) {
        // The key moves with the chords that follow it. The keys are known
        // once the song has been read; while they are gathered they are
        // taken as written.
        const std::size_t index = static_cast<std::size_t>(mCurrentKey + 1);
        // The shift is looked up for mCurrentKey + 1, the key now beginning, because the counter
        // moves on only after Key() has been called. Advancing it earlier would take the shift of
        // the wrong key.
        const int shift = index < mKeys.size() ? ChordShiftAt(mCurrentKey + 1, mOutput->Prefs()) : 0;
        if (shift != 0)
            def = table.Find(Cantabrix::TransposeChordName(name, shift));
        if (!def)
            return kOutputContinue;
        const int r = mOutput->Key(*def);
        ++mCurrentKey;
        return r;
    }
    if (name.empty())
        return kOutputContinue;
    // A key the table does not know is still a key of the song, as written.
    const Cantabrix::TChordDef key(std::wstring(name), Cantabrix::TFrets{}, 0, Cantabrix::kSourceSong);
    // This definition lives on the stack, so the visitor must not keep its address after the call.
    const int r = mOutput->Key(key);
    ++mCurrentKey;
    return r;
}

int TSongFile::CapoDirective(TValue value)
{
    const std::wstring text(value.value_or(L""));
    const long capo = ParseLong(text);
    // Text without a number parses as 0 and fails the range test, as does "0" itself; "3rd fret"
    // gives 3. The upper limit of 99 fits an int8_t. Unlike data values, a later valid capo
    // replaces an earlier one.
    if (value && capo >= 1 && capo <= 99) {
        mCapo = static_cast<int8_t>(capo);
        return kOutputContinue;
    }
    return WarnLimited(L"Invalid capo : " + (value ? text : std::wstring(L"(null)")));
}

// Takes a key and a value separated by a colon or a blank. For " artist: Bob" the key starts at 1
// and ends at 7, giving "artist" and the rest " Bob". Known keys go where their own directives go;
// the others become data values.
int TSongFile::MetaDirective(TValue value)
{
    const std::wstring_view text = value.value_or(L"");
    const std::size_t keyStart = text.find_first_not_of(L": ");
    if (keyStart == std::wstring_view::npos)
        return WarnLimited(L"Invalid meta key");
    const std::size_t keyEnd = text.find_first_of(L": ", keyStart);
    // When nothing follows the key, keyEnd is npos and the length becomes very large; substr cuts
    // it at the end of the text.
    const std::wstring key = Lower(text.substr(keyStart, keyEnd - keyStart));
    // A key without a value is ignored without a warning, unlike a missing key.
    if (keyEnd == std::wstring_view::npos || keyEnd + 1 >= text.size())
        return kOutputContinue;
    // The rest is the tail of HandleDirective's buffer and so ends at its NUL, which allows
    // rest.data() to be passed on as text.
    const std::wstring_view rest = text.substr(keyEnd + 1);

    if (key == L"artist")
        return mOutput->Artist(rest.data());
    if (key == L"capo") {
        // Replaces the kMeta that HandleDirective stored, so the directive counts as the one it
        // stands for. It is set before the call, so it already holds while the capo is read or its
        // warning is given.
        mLastDirective = kCapo;
        return CapoDirective(rest);
    }
    if (key == L"copyright")
        return mOutput->Copyright(rest.data());
    if (key == L"key") {
        mLastDirective = kKey;
        return KeyDirective(rest);
    }
    if (key == L"subtitle") {
        mLastDirective = kSubtitle;
        return SubtitleDirective(rest);
    }
    if (key == L"title") {
        mLastDirective = kTitle;
        return mOutput->Title(rest.data());
    }
    InsertDataValue(key, Trim(rest));
    return kOutputContinue;
}

// Reads a chord of the song and stores it in mSongChords. The name as written supplies the chord,
// because capitals matter in chord names; the lower-cased one is used for the warning.
int TSongFile::DefineDirective(std::wstring_view nameAsWritten, std::wstring_view lowerName, TValue value)
{
    auto invalid = [&]() {
        return WarnLimited(L"Invalid chord definition : [" + std::wstring(lowerName) + L" : " +
                           (value ? std::wstring(*value) : std::wstring(L"(null)")) + L"]");
    };

    // {define G base-fret ...} (or {define G: ...}) names the chord within the
    // directive's name; {define: G base-fret ...} names it in the value.
    const std::size_t n = std::min(nameAsWritten.size(), kMatchLength);
    // Looks for the blank that separates the directive from a chord in the name, within the first
    // ten characters. In "define G" it is found at 6 and the chord text is "G"; in "define" there
    // is none, and the chord is taken from the value.
    std::size_t space = 0;
    while (space < n && !SongText::IsSpace(nameAsWritten[space]))
        ++space;

    std::optional<Cantabrix::TChordDef> def;
    if (space < n) {
        def = Cantabrix::TChordDef::TryFromText(TrimLeft(nameAsWritten.substr(space)), value,
                                                Cantabrix::kSourceSong);
    } else {
        if (!value)
            return invalid();
        const std::wstring_view text = TrimLeft(*value);
        std::size_t wordEnd = 0;
        while (wordEnd < text.size() && !SongText::IsSpace(text[wordEnd]))
            ++wordEnd;
        // For the value " G base-fret 1" the first word, "G", becomes the chord's name and
        // "base-fret 1" its description.
        def = Cantabrix::TChordDef::TryFromText(text.substr(0, wordEnd), TrimLeft(text.substr(wordEnd)),
                                                Cantabrix::kSourceSong);
    }
    if (!def)
        return invalid();
    // Has to come before the lookup below, which picks its search by IsFourString() and then
    // compares the whole definition with the stored one.
    if (mUkulele)
        def->MakeFourString();

    // Every walk defines the chord again; keep the stored record when nothing
    // changed, so that repeated walks do not pile up replaced records.
    if (!mSongChords)
        mSongChords = std::make_unique<Cantabrix::ChordMap>();
    const Cantabrix::TChordDef* stored = def->IsFourString()
                                             ? mSongChords->FindFourString(def->Name(), def->KeySignature())
                                             : mSongChords->Find(def->Name(), def->KeySignature());
    if (!stored || stored->KeySignature() != def->KeySignature() || !(*stored == *def))
        stored = &mSongChords->Add(std::move(*def));
    // Counting the chord as used gets its grid printed even if no line of the song plays it.
    if (mPrintUnusedGrids)
        mUsedChords.insert(stored);
    return kOutputContinue;
}

// Reads name=value pairs in any order and makes one Image() call with what it found, defaults
// filling the gaps. For src="a.png" width=50 the first pass takes a.png and leaves " width=50",
// which is trimmed for the second pass; that one finds no further blank and ends the loop.
int TSongFile::ImageDirective(TValue value)
{
    std::wstring rest(Trim(value.value_or(L"")));
    std::wstring source;
    std::wstring title;
    long width = 0;
    long height = 0;
    long border = 1;
    float scale = 1.0f;
    bool center = false;

    for (;;) {
        const std::size_t equals = rest.find(L'=');
        if (equals == std::wstring::npos)
            break;
        const std::wstring attribute = rest.substr(0, equals);
        // From here rest starts with the value and still holds the attributes after it, so each
        // branch must remove exactly what it used.
        rest.erase(0, equals + 1);
        if (rest.empty())
            break;
        if (attribute == L"src" || attribute == L"title") {
            std::wstring text;
            if (rest[0] == L'"' || rest[0] == L'\'') {
                // Either kind of quote ends the text, whichever one opened it. Without a closing
                // quote the text takes everything that is left.
                const std::size_t close = rest.find_first_of(L"\"'", 1);
                text = rest.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
                rest.erase(0, close == std::wstring::npos ? rest.size() : close + 1);
            } else {
                // Unquoted text ends at the first blank, so a title of several words needs quotes.
                const std::size_t space = rest.find(L' ');
                text = rest.substr(0, space);
                rest.erase(0, space == std::wstring::npos ? rest.size() : space);
            }
            (attribute == L"src" ? source : title) = std::move(text);
        } else {
            if (attribute == L"width") {
                width = ParseLong(rest);
            } else if (attribute == L"height") {
                height = ParseLong(rest);
            } else if (attribute == L"border") {
                border = ParseLong(rest);
            } else if (attribute == L"scale") {
                // A scale below 0.0001, zero and negative numbers included, falls back to 1.
                const double number = LeadingDecimal(rest);
                // NaN, infinities and numbers beyond a float are no scale either.
                scale = std::isfinite(number) && number >= 0.0001 && number <= FLT_MAX
                            ? static_cast<float>(number)
                            : 1.0f;
            } else if (attribute.starts_with(L"center")) {
                // Any value that does not start with "0" turns centring on.
                center = rest[0] != L'0';
            }
            // The search starts at 1 so that a blank right after the "=" counts as part of the
            // value: " 50 height=20" is cut at 3, not at 0. Unknown attributes are skipped here in
            // the same way.
            const std::size_t space = rest.find(L' ', 1);
            if (space == std::wstring::npos)
                break;
            rest.erase(0, space);
        }
        // Attribute names are compared exactly, so the blank before the next one has to go.
        rest = std::wstring(Trim(rest));
    }
    // Called even when no source was given, with an empty text for it. The pointers belong to
    // local strings and are valid only during the call.
    return mOutput->Image(source.c_str(), static_cast<int32_t>(width), static_cast<int32_t>(height), scale,
                          center, static_cast<int32_t>(border), title.c_str());
}
