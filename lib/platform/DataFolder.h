#pragma once

// Where the programs find their shared files: help pages ("help") and the
// example songs and songbook ("examples").
//
// An installed program lies in <prefix>/bin and finds them in
// <prefix>/share/cantabrix. A program run from the build tree lies a few
// folders below the build folder, which holds share/cantabrix with links into
// the source tree. Both cases are the same rule: the nearest folder above the
// program (or the program's own) that holds share/cantabrix/<name>.

#include <string>
#include <string_view>

// The full path of share/cantabrix/<name> as seen from the running program;
// empty when there is none.
std::wstring FindDataFolder(std::wstring_view name);
// The same, starting from the given program folder (for tests).
std::wstring FindDataFolderFrom(std::wstring_view programFolder, std::wstring_view name);
