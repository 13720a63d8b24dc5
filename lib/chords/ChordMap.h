#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chords/ChordDef.h"
#include "prefs/CriticalSection.h"

namespace Cantabrix {

// Orders (name, key signature) pairs by name, then key signature, code unit by
// code unit. Transparent, so lookups need not build strings.
struct TChordKeyLess
{
    using is_transparent = void;
    template <class A, class B> bool operator()(const A& a, const B& b) const
    {
        const int byName = std::wstring_view(a.first).compare(std::wstring_view(b.first));
        if (byName != 0)
            return byName < 0;
        return std::wstring_view(a.second).compare(std::wstring_view(b.second)) < 0;
    }
};

// A set of chord definitions keyed by (name, key signature): one ordered map of
// six-string definitions and one of four-string (ukulele) definitions. Every
// operation holds the map's lock.
//
// Lookups hand out plain pointers to stored definitions. A stored definition is
// never changed and never freed while the map lives: Add of an existing pair
// stores a new record in its place and ReplaceUserDefinitions takes records out
// of the lookup, but both keep the old records alive until the map is
// destroyed. So a pointer held by a song's used chords, the key menu or a
// running output job stays valid whatever other threads do to the map. The
// records so kept are few (one per replaced definition).
class ChordMap
{
public:
    ChordMap() = default;
    // Copies the lookup state; the copy shares the immutable records.
    ChordMap(const ChordMap& other);
    ChordMap& operator=(const ChordMap& other);
    ~ChordMap() = default;

    // Into the four-string map when strings 5 and 6 are both absent, else the
    // six-string map. An existing (name, key signature) entry takes the new
    // fingering, source, flag and major flag. Returns the stored definition.
    const TChordDef& Add(TChordDef def);
    // Inserts only when the (name, key signature) pair is not yet present; for
    // loading built-in rows, where the first row of a name is kept.
    bool AddIfAbsent(TChordDef def);

    // (name, key's name) when a key is given, then (name, no key signature).
    // Nothing when neither exists; there is no fallback between the maps.
    const TChordDef* Find(std::wstring_view name, const TChordDef* key = nullptr) const;
    const TChordDef* Find(std::wstring_view name, std::wstring_view keyName) const;
    const TChordDef* FindFourString(std::wstring_view name, const TChordDef* key = nullptr) const;
    const TChordDef* FindFourString(std::wstring_view name, std::wstring_view keyName) const;

    // Copies of every user definition (source bit 2), ordered by name and key signature.
    std::vector<TChordDef> UserDefinitions() const;
    std::vector<TChordDef> UserDefinitionsFourString() const;
    // Copies of every definition in the lookup, whatever its source, ordered
    // by name and key signature (a song's own map, restated by the ChordPro
    // export).
    std::vector<TChordDef> Definitions() const;
    std::vector<TChordDef> DefinitionsFourString() const;

    // Removes every user definition of that map, then adds each given
    // definition as a user definition (its source becomes 2). A built-in
    // definition that a removed user definition had replaced comes back.
    void ReplaceUserDefinitions(std::span<const TChordDef> defs);
    void ReplaceUserDefinitionsFourString(std::span<const TChordDef> defs);

    // Takes every definition out of the lookup (records stay alive, see above).
    void Clear();

    std::size_t SixStringCount() const;
    std::size_t FourStringCount() const;

protected:
    TCriticalSection& Lock() const { return m_lock; }

private:
    using TKey = std::pair<std::wstring, std::wstring>;
    using TRecord = std::shared_ptr<const TChordDef>;
    using TMap = std::map<TKey, TRecord, TChordKeyLess>;

    struct TSide
    {
        TMap live;
        // Built-in records displaced by a user or song definition, so that
        // removing the user definition restores them.
        TMap displacedBuiltins;
    };

    static const TChordDef* FindIn(const TMap& map, std::wstring_view name, std::wstring_view keyName);
    static std::vector<TChordDef> UserDefinitionsIn(const TMap& map);
    const TChordDef& AddLocked(TChordDef def);
    void ReplaceUserDefinitionsIn(TSide& side, std::span<const TChordDef> defs);

    mutable TCriticalSection m_lock;
    TSide m_sixString;
    TSide m_fourString;
    std::vector<TRecord> m_retired;
};

} // namespace Cantabrix
