#pragma once

// Small text helpers of the song reader (white space and case follow the C
// library's wide classification in the current locale).

#include <cstdint>
#include <cwctype>
#include <string>
#include <string_view>

namespace SongText {

// iswspace, answered without a library call for ASCII: every locale's white
// space there is the same six characters (tab to carriage return, space).
inline bool IsSpace(wchar_t c)
{
    const auto code = static_cast<std::uint32_t>(c);
    if (code < 0x80)
        return code == 0x20 || (code >= 0x09 && code <= 0x0D);
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

inline std::wstring_view TrimLeft(std::wstring_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    return text.substr(i);
}

inline std::wstring_view TrimRight(std::wstring_view text)
{
    std::size_t n = text.size();
    while (n > 0 && IsSpace(text[n - 1]))
        --n;
    return text.substr(0, n);
}

inline std::wstring_view Trim(std::wstring_view text)
{
    return TrimRight(TrimLeft(text));
}

// towlower, answered without a library call for ASCII that is no capital
// letter (no locale lowers those; capitals are left to the locale, which
// may lower "I" to a dotless i).
inline wchar_t LowerChar(wchar_t c)
{
    const auto code = static_cast<std::uint32_t>(c);
    if (code < 0x80 && !(code >= L'A' && code <= L'Z'))
        return c;
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

inline std::wstring Lower(std::wstring_view text)
{
    std::wstring result(text);
    for (wchar_t& c : result)
        c = LowerChar(c);
    return result;
}

} // namespace SongText
