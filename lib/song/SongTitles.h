#pragma once

#include <string>
#include <string_view>
#include <vector>

class TCXPrefValues;
class TSongFile;

// The texts that lists and tables of contents show for a song.
//
// The display title has room for kDisplayTitleMax characters: the title is
// cut to that length before an article is moved, and the finished text
// (article, subtitle and artists appended) is cut to it again.
inline constexpr std::size_t kDisplayTitleMax = 256;

// «The Rose» as «Rose, The» when reorderArticles is on; then " (subtitle)"
// and ", artists" when present; tabs become spaces.
std::wstring MakeDisplayTitle(std::wstring_view title, std::wstring_view subtitle,
                              std::wstring_view artistText, bool reorderArticles);
// The artists joined with ", ".
std::wstring MakeArtistText(const std::vector<std::wstring>& artists);
// The display title followed directly by the artist text, keeping only
// letters, digits and white space, so that punctuation and the comma of a
// moved article do not affect the order.
std::wstring MakeSortTitle(std::wstring_view displayTitle, std::wstring_view artistText);

// The same for a song. "Reorder Titles A An The" comes from the given
// settings, or from the process's settings in the forms without them.
std::wstring DisplayTitle(const TSongFile& song);
std::wstring DisplayTitle(const TSongFile& song, const TCXPrefValues& prefs);
std::wstring ArtistText(const TSongFile& song);
std::wstring SortTitle(const TSongFile& song);
std::wstring SortTitle(const TSongFile& song, const TCXPrefValues& prefs);
