#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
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
        const int byName = Compare(a.first, b.first);
        if (byName != 0)
            return byName < 0;
        return Compare(a.second, b.second) < 0;
    }
    // The order of std::wstring_view::compare. Chord names are a few
    // letters long: compared here letter by letter, without a call into the
    // C library at every step of a search.
    static int Compare(std::wstring_view a, std::wstring_view b)
    {
        const std::size_t common = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < common; ++i)
            if (a[i] != b[i])
                return a[i] < b[i] ? -1 : 1;
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    }
};

// A set of chord definitions keyed by (name, key signature): one ordered map of
// six-string definitions and one of four-string (ukulele) definitions. Every
// operation holds the map's lock.
//
// Lookups hand out plain pointers to stored definitions. A stored definition is
// never changed: Add of an existing pair stores another record in its place,
// and ReplaceUserDefinitions, Clear and assignment take records out of the
// lookup. Such a retired record is not freed at once, since a song's used
// chords, the key menu or a running output job may still point at it:
//
// - Whoever keeps definitions beyond a single call holds a TReader of the map
//   for as long as it keeps them (an output visitor for its whole job). A
//   record retired while a reader is alive stays until every reader that
//   existed at its retirement has ended.
// - A definition looked up without a reader stays valid at least until the
//   next reader of the map ends.
//
// When the last reader that could hold a retired record ends, the record is
// freed, so a window that stays open while the user edits his chords again and
// again keeps only the records some job still uses. A definition added again
// with the values of a retired record takes that record back instead of a new
// one, so a map that no reader ever visits (a song's own map, walked again and
// again) keeps at most one record per distinct definition.
class ChordMap
{
public:
    ChordMap();
    // Copies the lookup state; the copy shares the immutable records.
    ChordMap(const ChordMap& other);
    ChordMap& operator=(const ChordMap& other);
    ~ChordMap();

    // Keeps the definitions of one map valid while it lives (see above). Take
    // it before the first lookup whose result is kept. A copy holds what the
    // original holds. It must not outlive its map.
    class TReader
    {
    public:
        TReader() = default; // holds nothing
        explicit TReader(const ChordMap& map);
        TReader(const TReader& other);
        TReader(TReader&& other) noexcept;
        TReader& operator=(TReader other) noexcept;
        ~TReader();

    private:
        friend class ChordMap;
        const ChordMap* mMap = nullptr;
        std::uint64_t mEpoch = 0;
    };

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

    // Takes every definition out of the lookup (records are retired, see above).
    void Clear();

    // Retired records not yet freed, and readers alive; for tests and diagnostics.
    std::size_t RetiredCount() const;
    std::size_t ReaderCount() const;

    std::size_t SixStringCount() const;
    std::size_t FourStringCount() const;

    // Changes with every change of what a lookup finds (Add, AddIfAbsent,
    // ReplaceUserDefinitions, Clear, assignment), and differs between maps:
    // whoever keeps looked-up definitions across lookups keeps them only while
    // the map and its generation stay the same. Safe to read without the lock.
    std::uint64_t Generation() const { return mGeneration.load(std::memory_order_acquire); }

protected:
    TCriticalSection& Lock() const { return mLock; }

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
    struct TRetired
    {
        TRecord record;
        std::uint64_t epoch; // the map's epoch when it left the lookup
    };

    const TChordDef& AddLocked(TChordDef def);
    void ReplaceUserDefinitionsIn(TSide& side, std::span<const TChordDef> defs);
    void Retire(TRecord record);
    void RetireAll();
    TRecord Revived(const TChordDef& def);
    // Records no reader can hold any more, taken out of mRetired; the caller
    // destroys them after leaving the lock.
    std::vector<TRetired> Reclaimable() const;
    void AddReader(std::uint64_t epoch) const;
    void DropReader(std::uint64_t epoch) const;

    // A new generation, for a change made under the lock.
    void Changed();

    mutable TCriticalSection mLock;
    std::atomic<std::uint64_t> mGeneration;
    TSide mSixString;
    TSide mFourString;
    // Mutable: a reader of a const map frees what it no longer holds.
    mutable std::vector<TRetired> mRetired;
    // Raised by every reader's start, so that a record retired at epoch E may
    // be held only by readers that started at or before E.
    mutable std::uint64_t mEpoch = 0;
    // The epoch at which each live reader started.
    mutable std::multiset<std::uint64_t> mReaders;
};

} // namespace Cantabrix
