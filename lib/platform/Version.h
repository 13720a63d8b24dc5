#pragma once

#include <string>

// "1.0.0.0": the four numbers of the program version.
std::wstring VersionText();
// "1.0": major and minor only.
std::wstring ShortVersionText();
