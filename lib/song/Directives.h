#pragma once

#include <string_view>

// Long forms of the directives, as the reader records the directive handled
// last. Compared by address.

namespace SongDirective {
extern const wchar_t* const kSubtitle;
extern const wchar_t* const kStartOfChorus;
extern const wchar_t* const kEndOfChorus;
extern const wchar_t* const kStartOfTab;
extern const wchar_t* const kEndOfTab;
extern const wchar_t* const kColumnBreak;
extern const wchar_t* const kComment;
extern const wchar_t* const kArtist;
extern const wchar_t* const kCopyright;
extern const wchar_t* const kGuitarComment;
extern const wchar_t* const kTitle;
extern const wchar_t* const kNewSong;
extern const wchar_t* const kNewPhysicalPage;
extern const wchar_t* const kNewPage;
extern const wchar_t* const kData;
extern const wchar_t* const kFooter;
extern const wchar_t* const kDefine;
extern const wchar_t* const kKey;
extern const wchar_t* const kCapo;
extern const wchar_t* const kMeta;
extern const wchar_t* const kImage;
// Rows after the first table: no name or abbreviation that the rows above
// resolve reaches them.
extern const wchar_t* const kCommentItalic;
extern const wchar_t* const kCommentBox;
extern const wchar_t* const kHighlight;
extern const wchar_t* const kStartOfVerse;
extern const wchar_t* const kEndOfVerse;
extern const wchar_t* const kStartOfBridge;
extern const wchar_t* const kEndOfBridge;
extern const wchar_t* const kStartOfGrid;
extern const wchar_t* const kEndOfGrid;
extern const wchar_t* const kChorus;
extern const wchar_t* const kAlbum;
extern const wchar_t* const kYear;
extern const wchar_t* const kTempo;
extern const wchar_t* const kTime;
extern const wchar_t* const kDuration;
extern const wchar_t* const kComposer;
extern const wchar_t* const kLyricist;
extern const wchar_t* const kArranger;
// Any name that starts with "x_": a private directive of some other
// program, ignored without a warning.
extern const wchar_t* const kCustom;

// The long form of the row that a lower-cased directive name resolves to,
// or nullptr for an unknown name.
const wchar_t* Resolve(std::wstring_view lowerName);
} // namespace SongDirective

// {column_break}, {new_page} or {new_physical_page}, in any accepted form.
inline bool IsPageBreakDirective(const wchar_t* longForm)
{
    return longForm && (longForm == SongDirective::kColumnBreak || longForm == SongDirective::kNewPage ||
                        longForm == SongDirective::kNewPhysicalPage);
}
