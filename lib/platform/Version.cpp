/*
 * Formats the program's version numbers as dotted text; the precision of 1 means that a zero still
 * prints as one digit.
 */
#include "platform/Version.h"

#include "cx/Version.h"

#include <cwchar>

std::wstring VersionText()
{
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.1d.%.1d.%.1d.%.1d", CX_VERSION_MAJOR, CX_VERSION_MINOR, CX_VERSION_PATCH,
                  CX_VERSION_BUILD);
    return buffer;
}

std::wstring ShortVersionText()
{
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"%.1d.%.1d", CX_VERSION_MAJOR, CX_VERSION_MINOR);
    return buffer;
}
