#pragma once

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
} // namespace SongDirective

// {column_break}, {new_page} or {new_physical_page}, in any accepted form.
inline bool IsPageBreakDirective(const wchar_t* longForm)
{
    return longForm && (longForm == SongDirective::kColumnBreak || longForm == SongDirective::kNewPage ||
                        longForm == SongDirective::kNewPhysicalPage);
}
