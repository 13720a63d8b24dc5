// Songbook files come from anywhere the user picks a file. Reading one must
// never crash, and every entry it yields that the file format can hold must
// come back unchanged when the songbook is written and read again.

#include "song/Songbook.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

bool Representable(const TSongbookEntry& entry)
{
    // A name with a quote or a line break cannot be written; a line longer
    // than the reading buffer comes back in pieces.
    return entry.fileName.find_first_of(std::wstring_view(L"\"\r\n\0", 4)) == std::wstring::npos &&
           entry.fileName.size() <= 200;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool localeSet = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    (void)localeSet;

    const std::vector<TSongbookEntry> entries =
        ParseSongbook(std::string_view(reinterpret_cast<const char*>(data), size));

    std::vector<TSongbookEntry> kept;
    for (const TSongbookEntry& entry : entries) {
        if (entry.fileName.empty())
            std::abort();
        if (Representable(entry))
            kept.push_back(entry);
    }
    if (ParseSongbook(SongbookFileBytes(kept)) != kept)
        std::abort();
    return 0;
}
