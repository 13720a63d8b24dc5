// Chord definition texts (song {define} directives) and whole chordrc files.
// First byte even: the rest is "name\ndefinition" for the definition parser.
// First byte odd: the rest is a chordrc file.
// Beyond not crashing: a parsed definition that the chordrc form can hold
// reads back unchanged, and a chordrc written from what was read reads back
// into the same user definitions.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chords/ChordMap.h"
#include "chords/Chordrc.h"
#include "platform/Codepage.h"

using namespace Cantabrix;

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void FuzzDefinition(std::string_view bytes)
{
    const std::wstring text = DecodeUtf8(bytes);
    const std::size_t newline = text.find(L'\n');
    const std::wstring_view whole(text);
    const std::wstring_view name = whole.substr(0, newline);
    std::optional<std::wstring_view> definition;
    if (newline != std::wstring::npos)
        definition = whole.substr(newline + 1);

    std::wstring error;
    const std::optional<TChordDef> def = TChordDef::TryFromText(name, definition, kSourceSong, &error);
    Check(def.has_value() == error.empty());
    if (!def)
        return;
    (void)def->DoReMiName();
    if (IsChordrcRepresentable(*def)) {
        std::wstring_view backName;
        std::wstring_view backText;
        Check(SplitChordrcLine(def->DefinitionText(), backName, backText));
        Check(TChordDef::FromText(backName, backText, kSourceSong) == *def);
    }
}

std::vector<TChordDef> Representable(std::vector<TChordDef> defs)
{
    std::erase_if(defs, [](const TChordDef& def) { return !IsChordrcRepresentable(def); });
    return defs;
}

void FuzzChordrc(std::string_view bytes)
{
    ChordMap map;
    const TChordrcReadResult result = ReadChordrcBytes(bytes, map);
    Check(result.complete == (result.stopLine == 0));

    ChordMap back;
    const TChordrcReadResult again = ReadChordrcBytes(EncodeUtf8(ChordrcText(map)), back);
    Check(again.complete);
    Check(back.UserDefinitions() == Representable(map.UserDefinitions()));
    Check(back.UserDefinitionsFourString() == Representable(map.UserDefinitionsFourString()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        FuzzDefinition(bytes);
    else
        FuzzChordrc(bytes);
    return 0;
}
