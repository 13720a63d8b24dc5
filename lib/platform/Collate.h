#pragma once

#include <string>
#include <string_view>

// Compares two texts the way lists are sorted for the user: the collation of
// the user's locale (LC_ALL, LC_COLLATE, LANG; the root collation for C and
// POSIX), ignoring differences of case and of character width (full-width and
// half-width forms). Returns a negative number, 0 or a positive number.
// Safe to call from any thread.
int CompareNoCaseNoWidth(std::wstring_view a, std::wstring_view b);

// A byte string whose order (std::string comparison) is the order of
// CompareNoCaseNoWidth, for texts that are compared many times (the song list
// keeps one per song). Keys made under different collation locales do not
// compare meaningfully.
std::string CollationKeyNoCaseNoWidth(std::wstring_view text);

// Chooses the collation locale explicitly (an ICU/POSIX name such as "de_DE",
// "sv_SE.UTF-8", "C"); an empty name goes back to the environment. For tests
// and for programs that let the user pick a language.
void SetCollationLocale(const char* localeName);
