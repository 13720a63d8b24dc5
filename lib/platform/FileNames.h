#pragma once

// File names as the system has them, and system error texts.
//
// Linux names are bytes, mostly but not always UTF-8 (an old archive may hold
// "caf\xE9.cho" in Latin-1). A name decodes as UTF-8 where it can; each byte
// that is not part of a valid sequence becomes U+DC80..U+DCFF (the byte plus
// 0xDC00, a code point valid UTF-8 never yields), and EncodeFileName turns
// those back into the same bytes, so the file can be opened again
// (NativePath and TPath::NativeText do). DisplayFileName shows such bytes as
// Windows-1252 characters, the likeliest reading of a name that is not UTF-8.

#include <string>
#include <string_view>

std::wstring DecodeFileName(std::string_view bytes);
std::string EncodeFileName(std::wstring_view name);
std::wstring DisplayFileName(std::wstring_view name);

// The system's message for an errno value; safe on any thread (strerror is not).
std::string ErrorText(int error);
