#include <set>
#include <string>
#include <utility>

#include "chords/BuiltinTables.h"
#include "chords/CXChords.h"
#include "cli/Cli.h"

using Cantabrix::TChordDef;

int RunChords(TArgs& args)
{
    bool ukulele = false;
    bool userOnly = false;
    TOptionParser parser("chords");
    parser.Flag({"--ukulele"}, [&ukulele] { ukulele = true; });
    parser.Flag({"--user"}, [&userOnly] { userOnly = true; });
    if (const std::optional<int> status = parser.Parse(args))
        return *status;

    const Cantabrix::TCXChords& table = Cantabrix::TCXChords::Instance();
    // Table order: by name, then key signature, code unit by code unit. The
    // table holds the built-in rows and the user's definitions, which may
    // replace built-in ones or add names and key signatures of their own.
    std::set<std::pair<std::wstring, std::wstring>> keys;
    const std::vector<TChordDef> user = ukulele ? table.UserDefinitionsFourString() : table.UserDefinitions();
    for (const TChordDef& def : user)
        keys.emplace(def.Name(), def.KeySignature());
    if (!userOnly) {
        const Cantabrix::TBuiltinChordRow* rows =
            ukulele ? Cantabrix::kFourStringRows : Cantabrix::kSixStringRows;
        const std::size_t count = ukulele ? Cantabrix::kFourStringRowCount : Cantabrix::kSixStringRowCount;
        for (std::size_t i = 0; i < count; ++i)
            keys.emplace(rows[i].name, std::wstring());
    }
    for (const auto& [name, key] : keys) {
        const TChordDef* def = ukulele ? table.FindFourString(name, key) : table.Find(name, key);
        // Find falls back to the entry without a key signature; print only
        // the entry that is stored under this exact pair.
        if (def && def->Name() == name && def->KeySignature() == key &&
            (!userOnly || def->IsUserDefinition()))
            PrintLine(def->DefinitionText());
    }
    return kExitOk;
}
