#pragma once

// File status, temporary files and the per-user folders.
//
// Every per-user location comes from here, and all of them honour the
// environment variable CANTABRIX_HOME so that tests and demos never touch
// the real user's files. With CANTABRIX_HOME=H:
//   ConfigFolder()    = H/config      (settings: H/config/Quillfen/Cantabrix/settings.reg,
//                                      chordrc:  H/config/Quillfen/chordrc)
//   DocumentsFolder() = H/Documents
// Without it: $XDG_CONFIG_HOME or ~/.config, and XDG_DOCUMENTS_DIR from
// user-dirs.dirs or ~/Documents.
//
// Paths handed to the system are the UTF-8 form of the wide text.

#include <cstdint>
#include <string>
#include <string_view>

struct TFileStatus
{
    std::uint64_t size = 0;
    std::int64_t mtime = 0; // seconds since the epoch
    std::int64_t atime = 0;
    long mtimeNsec = 0;
    long atimeNsec = 0;
    std::uint32_t mode = 0; // st_mode
    // Last, beside the mode: every song of the library holds two records.
    bool exists = false;
    bool isRegular = false;
    bool isDirectory = false;
};

// stat() on the path; false (and a cleared status) when it fails.
bool StatFile(const std::string& utf8Path, TFileStatus& status);
bool StatFile(std::wstring_view path, TFileStatus& status);
// fstat() on an open file, filling the same record.
bool StatOpenFile(int fd, TFileStatus& status);

std::string NativePath(std::wstring_view path); // UTF-8 bytes of the path

// $TMPDIR, or /tmp when unset or empty.
std::string TempFolder();
// Creates a new empty file "<TempFolder()>/<prefix>XXXXXX" (mkstemp) and
// returns its path; false when no file could be created.
bool CreateTempFile(std::string_view prefix, std::string& utf8Path);
bool CreateTempFile(std::wstring_view prefix, std::wstring& path);

// Folders, without a trailing "/". Empty when nothing can be determined
// (no HOME and no override).
std::wstring ConfigFolder();
std::wstring DocumentsFolder();
std::wstring DefaultSongsFolder(); // DocumentsFolder() + "/Cantabrix Songs"
// The folder holding the running executable (from /proc/self/exe).
std::wstring ProgramFolder();
// The program's data folder: <prefix>/share/cantabrix when the program lies in
// a "bin" folder, else the program's own folder. Its "Songs" subfolder is the
// songs folder of last resort.
std::wstring ProgramDataFolder();
std::wstring FallbackSongsFolder(); // ProgramDataFolder() + "/Songs"
