// Any bytes as a chords-over-lyrics source. The first byte picks how the rest
// is read (as a song file's bytes, or as raw wide characters) and the
// thresholds; the converter must never crash, never emit NUL, and keep its
// result codes consistent with its output.
#include "import/SongImporter.h"
#include "import/SourceText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    TSongImporter importer;
    importer.thresholds.rhythmNotes = flags & 1;
    importer.commentBefore = flags & 2;
    if (flags & 4) {
        importer.title = L"T";
        importer.key = L"G";
        importer.comment = L"c";
    }
    // Unusual thresholds, including 0 and 255, from the next bytes.
    if ((flags & 8) && rest.size() >= 7) {
        TImportThresholds& t = importer.thresholds;
        t.tabDashesWithin = rest[0];
        t.tabDashesMin = rest[1];
        t.tabDigitsMin = rest[2];
        t.tabNotesMin = rest[3];
        t.tabNotesMax = rest[4];
        t.tabStrokesMin = rest[5];
        t.tabStrokesMax = rest[6];
        rest.remove_prefix(7);
    }

    std::wstring text;
    if (flags & 16) {
        // Raw wide characters: any 32-bit value, valid code point or not.
        text.resize(rest.size() / sizeof(wchar_t));
        std::memcpy(text.data(), rest.data(), text.size() * sizeof(wchar_t));
    } else {
        text = DecodeSongBytes(rest, (flags & 32) ? L"UTF-8" : L"ANSI");
    }
    SongTextHasTitle(text);

    const int32_t result = importer.ImportText(text, L"fuzz.txt");
    const std::wstring& out = importer.Output();
    if (result < 0 || result > 2)
        std::abort();
    if ((result == 0) != out.empty())
        std::abort();
    if (out.find(L'\0') != std::wstring::npos)
        std::abort();
    if (!out.empty() && out.back() != L'\n')
        std::abort();
    if ((result == 2) == importer.DoubtfulChordLines().empty())
        std::abort();
    return 0;
}
