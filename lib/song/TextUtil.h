#pragma once

// Small text helpers of the song reader (white space and case follow the C
// library's wide classification in the current locale).

#include <cwctype>
#include <string>
#include <string_view>

namespace SongText {

inline std::wstring_view TrimLeft(std::wstring_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    return text.substr(i);
}

inline std::wstring_view TrimRight(std::wstring_view text)
{
    std::size_t n = text.size();
    while (n > 0 && std::iswspace(text[n - 1]))
        --n;
    return text.substr(0, n);
}

inline std::wstring_view Trim(std::wstring_view text)
{
    return TrimRight(TrimLeft(text));
}

inline std::wstring Lower(std::wstring_view text)
{
    std::wstring result(text);
    for (wchar_t& c : result)
        c = static_cast<wchar_t>(std::towlower(c));
    return result;
}

} // namespace SongText
