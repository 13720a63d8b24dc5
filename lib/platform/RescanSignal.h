#pragma once

// The session-bus signal by which the importer asks every running main window
// to rescan its songs folder after it saved a song. Both programs must use the
// same names; the signal carries no arguments. Kept free of Qt so that the
// names live beside the rest of what the programs share.
namespace cx::rescan {

inline constexpr const char* kObjectPath = "/org/quillfen/Cantabrix";
inline constexpr const char* kInterface = "org.quillfen.Cantabrix";
inline constexpr const char* kMember = "CX02_Rescan";

} // namespace cx::rescan
