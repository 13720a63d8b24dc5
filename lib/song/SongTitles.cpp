/*
 * Builds the strings a song is listed and sorted by from its title, subtitle and artists. The Make
 * functions work on plain strings; the forms taking a song fetch its fields and the article
 * setting, then call them. The sort title is derived from the finished display title, so a moved
 * article or a cut there also changes the order.
 */
#include "song/SongTitles.h"

#include <cstdint>
#include <cwctype>

#include "prefs/CXPrefs.h"
#include "song/SongFile.h"
#include "song/TextUtil.h"

namespace {

// lowerWord must already be lower case, since only text is folded. The words passed here end in a
// space, so "Theme" does not match "the ".
bool StartsWithWordNoCase(std::wstring_view text, std::wstring_view lowerWord)
{
    if (text.size() < lowerWord.size())
        return false;
    for (std::size_t i = 0; i < lowerWord.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[i]))) != lowerWord[i])
            return false;
    return true;
}

bool ReorderTitlesSetting()
{
    TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    // Held until the flag has been copied into the return value.
    auto lock = prefs.Lock();
    return prefs.reorderTitlesAAnThe;
}

} // namespace

std::wstring MakeDisplayTitle(std::wstring_view title, std::wstring_view subtitle,
                              std::wstring_view artistText, bool reorderArticles)
{
    title = title.substr(0, kDisplayTitleMax);
    std::wstring text;
    text.reserve(title.size() + subtitle.size() + artistText.size() + 8);

    // Only one article moves, and it is always written capitalised.
    std::wstring_view article;
    if (reorderArticles && !title.empty() &&
        (title[0] == L'T' || title[0] == L't' || title[0] == L'A' || title[0] == L'a')) {
        if (StartsWithWordNoCase(title, L"the "))
            article = L"The";
        else if (StartsWithWordNoCase(title, L"an "))
            article = L"An";
        else if (StartsWithWordNoCase(title, L"a "))
            article = L"A";
    }
    if (!article.empty()) {
        // Skips the article and its one space: for "THE Rose" substr(4) leaves "Rose", and ", The"
        // follows.
        text.append(title.substr(article.size() + 1));
        text.append(L", ");
        text.append(article);
    } else {
        text.append(title);
    }
    if (!subtitle.empty()) {
        text.append(L" (");
        text.append(subtitle);
        text.append(L")");
    }
    if (!artistText.empty()) {
        text.append(L", ");
        text.append(artistText);
    }
    // Moving an article adds one character, so a 256-character title starting with "The " grows to
    // 257 and loses its final "e" here.
    if (text.size() > kDisplayTitleMax)
        text.resize(kDisplayTitleMax);
    // Comes after the article test, which wants a real space: a tab after "The" leaves the article
    // in front.
    for (wchar_t& c : text)
        if (c == L'\t')
            c = L' ';
    return text;
}

std::wstring MakeArtistText(const std::vector<std::wstring>& artists)
{
    std::wstring text;
    for (std::size_t i = 0; i < artists.size(); ++i) {
        if (i > 0)
            text.append(L", ");
        text.append(artists[i]);
    }
    return text;
}

std::wstring MakeSortTitle(std::wstring_view displayTitle, std::wstring_view artistText)
{
    std::wstring text;
    text.reserve(displayTitle.size() + artistText.size());
    auto keep = [&text](std::wstring_view part) {
        for (const wchar_t c : part) {
            // Setting bit 0x20 folds A-Z onto a-z for the test only; the character keeps its case.
            // From 0x80 up the answer depends on the C locale.
            const auto code = static_cast<std::uint32_t>(c);
            // ASCII letters, digits and white space are the same in every locale.
            const bool kept = code < 0x80 ? (((code | 0x20) >= L'a' && (code | 0x20) <= L'z') ||
                                             (code >= L'0' && code <= L'9') || SongText::IsSpace(c))
                                          : std::iswalnum(static_cast<wint_t>(c)) || SongText::IsSpace(c);
            if (kept)
                text.push_back(c);
        }
    };
    keep(displayTitle);
    // An uncut display title already ends with the artists, so they occur twice: "Rose, The, Ann"
    // and "Ann" give "Rose The AnnAnn".
    keep(artistText);
    return text;
}

std::wstring DisplayTitle(const TSongFile& song)
{
    return MakeDisplayTitle(song.Title(), song.Subtitle(), ArtistText(song), ReorderTitlesSetting());
}

std::wstring DisplayTitle(const TSongFile& song, const TCXPrefValues& prefs)
{
    return MakeDisplayTitle(song.Title(), song.Subtitle(), ArtistText(song), prefs.reorderTitlesAAnThe);
}

std::wstring ArtistText(const TSongFile& song)
{
    return MakeArtistText(song.Artists());
}

std::wstring SortTitle(const TSongFile& song)
{
    const std::wstring artists = ArtistText(song);
    return MakeSortTitle(MakeDisplayTitle(song.Title(), song.Subtitle(), artists, ReorderTitlesSetting()),
                         artists);
}

std::wstring SortTitle(const TSongFile& song, const TCXPrefValues& prefs)
{
    // Joined once, because both calls below need it.
    const std::wstring artists = ArtistText(song);
    return MakeSortTitle(MakeDisplayTitle(song.Title(), song.Subtitle(), artists, prefs.reorderTitlesAAnThe),
                         artists);
}
