/*
 * Holds chord definitions in two tables, six-string and four-string, keyed by name and key
 * signature, and hands out bare pointers and references to the stored records. To keep those
 * usable while a table changes, a replaced record is stamped with the current epoch and put on a
 * retired list. A TReader registers an epoch of its own; when one goes, the records that no
 * remaining reader can have seen are freed. A reader must therefore be taken before the lookup
 * whose result it protects. One lock guards all this, and helpers that do not take it must be
 * called with it held.
 */
#include "chords/ChordMap.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>

namespace Cantabrix {

namespace {

// Generations are drawn from one counter, so that no two maps share one.
std::uint64_t NextGeneration()
{
    // Relaxed order is enough, since just the uniqueness of the number matters here.
    static std::atomic<std::uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

ChordMap::ChordMap() : mGeneration(NextGeneration()) {}

ChordMap::ChordMap(const ChordMap& other) : mGeneration(NextGeneration())
{
    // The two maps then share the records themselves; retired records, readers and epochs stay
    // with the original.
    std::lock_guard<TCriticalSection> guard(other.mLock);
    mSixString = other.mSixString;
    mFourString = other.mFourString;
}

ChordMap& ChordMap::operator=(const ChordMap& other)
{
    // Assigning a map to itself has to stop here, since RetireAll would empty the tables that are
    // about to be copied.
    if (this == &other)
        return *this;
    // Takes both locks with deadlock avoidance, so that a = b and b = a may run on two threads at
    // once.
    std::scoped_lock guard(mLock, other.mLock);
    // Records handed out by this map must outlive the assignment.
    RetireAll();
    mSixString = other.mSixString;
    mFourString = other.mFourString;
    Changed();
    return *this;
}

void ChordMap::Changed()
{
    mGeneration.store(NextGeneration(), std::memory_order_release);
}

ChordMap::~ChordMap() = default;

// --- Readers and retired records ---

ChordMap::TReader::TReader(const ChordMap& map) : mMap(&map)
{
    std::lock_guard<TCriticalSection> guard(map.mLock);
    // Say this reader gets 5. A record retired while it is the newest is stamped 5 and kept; a
    // later reader gets 6, and once reader 5 is gone the test 5 >= 6 fails and the record is
    // freed.
    mEpoch = ++map.mEpoch;
    map.mReaders.insert(mEpoch);
}

ChordMap::TReader::TReader(const TReader& other) : mMap(other.mMap), mEpoch(other.mEpoch)
{
    // The copy registers under the same epoch, so it protects what the original protects, even
    // after the original is gone.
    if (mMap)
        mMap->AddReader(mEpoch);
}

ChordMap::TReader::TReader(TReader&& other) noexcept : mMap(other.mMap), mEpoch(other.mEpoch)
{
    other.mMap = nullptr;
}

ChordMap::TReader& ChordMap::TReader::operator=(TReader other) noexcept
{
    std::swap(mMap, other.mMap);
    std::swap(mEpoch, other.mEpoch);
    return *this;
}

ChordMap::TReader::~TReader()
{
    if (mMap)
        mMap->DropReader(mEpoch);
}

void ChordMap::AddReader(std::uint64_t epoch) const
{
    std::lock_guard<TCriticalSection> guard(mLock);
    mReaders.insert(epoch);
}

void ChordMap::DropReader(std::uint64_t epoch) const
{
    std::vector<TRetired> freed;
    {
        std::lock_guard<TCriticalSection> guard(mLock);
        // Removes one registration; copies of a reader share the epoch, and erasing by value would
        // take theirs away too.
        mReaders.erase(mReaders.find(epoch));
        freed = Reclaimable();
    }
    // The records die here, outside the lock.
}

std::vector<ChordMap::TRetired> ChordMap::Reclaimable() const
{
    // A reader that started after a record's retirement never saw it.
    const std::uint64_t oldestReader =
        mReaders.empty() ? std::numeric_limits<std::uint64_t>::max() : *mReaders.begin();
    std::vector<TRetired> freed;
    // Puts the records to keep in front; those behind are moved out rather than destroyed, so that
    // DropReader can let them go after unlocking. With no reader left the limit is the maximum,
    // and the whole list is freed.
    auto kept = std::stable_partition(mRetired.begin(), mRetired.end(),
                                      [&](const TRetired& r) { return r.epoch >= oldestReader; });
    std::move(kept, mRetired.end(), std::back_inserter(freed));
    mRetired.erase(kept, mRetired.end());
    return freed;
}

void ChordMap::Retire(TRecord record)
{
    mRetired.push_back({std::move(record), mEpoch});
}

void ChordMap::RetireAll()
{
    for (TSide* side : {&mSixString, &mFourString}) {
        for (auto& entry : side->live)
            Retire(entry.second);
        for (auto& entry : side->displacedBuiltins)
            Retire(entry.second);
        side->live.clear();
        side->displacedBuiltins.clear();
    }
}

ChordMap::TRecord ChordMap::Revived(const TChordDef& def)
{
    // A chord switched from X to Y and back to X regains its first record this way: old pointers
    // to it are current again, and the list does not grow with each switch.
    auto it =
        std::find_if(mRetired.begin(), mRetired.end(), [&](const TRetired& r) { return *r.record == def; });
    if (it == mRetired.end())
        return nullptr;
    TRecord record = std::move(it->record);
    mRetired.erase(it);
    return record;
}

std::size_t ChordMap::RetiredCount() const
{
    std::lock_guard<TCriticalSection> guard(mLock);
    return mRetired.size();
}

std::size_t ChordMap::ReaderCount() const
{
    std::lock_guard<TCriticalSection> guard(mLock);
    return mReaders.size();
}

const TChordDef& ChordMap::Add(TChordDef def)
{
    std::lock_guard<TCriticalSection> guard(mLock);
    return AddLocked(std::move(def));
}

const TChordDef& ChordMap::AddLocked(TChordDef def)
{
    // A new number is drawn even when the stored record is kept below.
    Changed();
    TSide& side = def.IsFourString() ? mFourString : mSixString;
    auto it = side.live.find(std::pair<std::wstring_view, std::wstring_view>(def.Name(), def.KeySignature()));
    // A song defines its chords again on every walk; an identical definition
    // keeps the stored record, so repeated walks do not pile up kept records.
    if (it != side.live.end() && *it->second == def)
        return *it->second;
    TRecord record = Revived(def);
    if (!record)
        record = std::make_shared<const TChordDef>(std::move(def));
    if (it == side.live.end()) {
        side.live.emplace(TKey(record->Name(), record->KeySignature()), record);
        return *record;
    }
    // The old record stays alive: someone may hold it.
    if (it->second->Source() == kSourceBuiltin && record->Source() != kSourceBuiltin)
        side.displacedBuiltins.emplace(it->first, it->second);
    else
        Retire(it->second);
    it->second = record;
    return *record;
}

bool ChordMap::AddIfAbsent(TChordDef def)
{
    std::lock_guard<TCriticalSection> guard(mLock);
    TSide& side = def.IsFourString() ? mFourString : mSixString;
    if (side.live.find(std::pair<std::wstring_view, std::wstring_view>(def.Name(), def.KeySignature())) !=
        side.live.end())
        return false;
    // The key is copied first, since def is moved from in the next statement.
    TKey key(def.Name(), def.KeySignature());
    side.live.emplace(std::move(key), std::make_shared<const TChordDef>(std::move(def)));
    Changed();
    return true;
}

const TChordDef* ChordMap::FindIn(const TMap& map, std::wstring_view name, std::wstring_view keyName)
{
    // A definition for the given key wins over the one without a key: "F" with key "C" tries ("F",
    // "C") and then ("F", ""). One stored just for another key is not found.
    if (!keyName.empty()) {
        auto it = map.find(std::pair<std::wstring_view, std::wstring_view>(name, keyName));
        if (it != map.end())
            return it->second.get();
    }
    auto it = map.find(std::pair<std::wstring_view, std::wstring_view>(name, std::wstring_view()));
    return it != map.end() ? it->second.get() : nullptr;
}

const TChordDef* ChordMap::Find(std::wstring_view name, const TChordDef* key) const
{
    return Find(name, key ? std::wstring_view(key->Name()) : std::wstring_view());
}

const TChordDef* ChordMap::Find(std::wstring_view name, std::wstring_view keyName) const
{
    std::lock_guard<TCriticalSection> guard(mLock);
    return FindIn(mSixString.live, name, keyName);
}

const TChordDef* ChordMap::FindFourString(std::wstring_view name, const TChordDef* key) const
{
    return FindFourString(name, key ? std::wstring_view(key->Name()) : std::wstring_view());
}

const TChordDef* ChordMap::FindFourString(std::wstring_view name, std::wstring_view keyName) const
{
    std::lock_guard<TCriticalSection> guard(mLock);
    return FindIn(mFourString.live, name, keyName);
}

std::vector<TChordDef> ChordMap::UserDefinitionsIn(const TMap& map)
{
    std::vector<TChordDef> defs;
    for (const auto& entry : map)
        if (entry.second->IsUserDefinition())
            defs.push_back(*entry.second);
    return defs;
}

std::vector<TChordDef> ChordMap::UserDefinitions() const
{
    std::lock_guard<TCriticalSection> guard(mLock);
    return UserDefinitionsIn(mSixString.live);
}

std::vector<TChordDef> ChordMap::UserDefinitionsFourString() const
{
    std::lock_guard<TCriticalSection> guard(mLock);
    return UserDefinitionsIn(mFourString.live);
}

std::vector<TChordDef> ChordMap::Definitions() const
{
    std::lock_guard<TCriticalSection> guard(mLock);
    std::vector<TChordDef> defs;
    defs.reserve(mSixString.live.size());
    for (const auto& entry : mSixString.live)
        defs.push_back(*entry.second);
    return defs;
}

std::vector<TChordDef> ChordMap::DefinitionsFourString() const
{
    std::lock_guard<TCriticalSection> guard(mLock);
    std::vector<TChordDef> defs;
    defs.reserve(mFourString.live.size());
    for (const auto& entry : mFourString.live)
        defs.push_back(*entry.second);
    return defs;
}

void ChordMap::ReplaceUserDefinitionsIn(TSide& side, std::span<const TChordDef> defs)
{
    Changed();
    // The values each pair ends up with. An editor hands back the whole set
    // every time; a definition it did not change keeps its record, so the key
    // menu and running jobs go on pointing at the live one.
    std::vector<TChordDef> users(defs.begin(), defs.end());
    // Holds views and pointers into users, which must therefore not grow or be moved from until
    // the loop over the live records is done.
    std::map<std::pair<std::wstring_view, std::wstring_view>, const TChordDef*, TChordKeyLess> finalValues;
    for (TChordDef& user : users) {
        // Equality includes the source, so this must come before the comparison with the stored
        // records.
        user.SetSource(kSourceUser);
        // Definitions for the other side are left out here, yet the last loop still adds them to
        // that side.
        if (&side == (user.IsFourString() ? &mFourString : &mSixString))
            finalValues.insert_or_assign({user.Name(), user.KeySignature()}, &user);
    }
    for (auto it = side.live.begin(); it != side.live.end();) {
        if (!it->second->IsUserDefinition()) {
            ++it;
            continue;
        }
        auto wanted = finalValues.find(
            std::pair<std::wstring_view, std::wstring_view>(it->first.first, it->first.second));
        if (wanted != finalValues.end() && *wanted->second == *it->second) {
            ++it;
            continue;
        }
        Retire(it->second);
        // A user definition that had replaced a built-in one gives it back;
        // otherwise the built-in chord would be undefined until the next start.
        auto displaced = side.displacedBuiltins.find(it->first);
        if (displaced != side.displacedBuiltins.end()) {
            // For a changed definition the built-in one is back just until AddLocked displaces it
            // again, still under the same lock. Erasing the entry lets that later emplace store it
            // anew.
            it->second = displaced->second;
            side.displacedBuiltins.erase(displaced);
            ++it;
        } else {
            it = side.live.erase(it);
        }
    }
    // The last duplicate of a pair wins. If B is stored and A, B are handed in, adding A retires
    // B, and adding B then revives that same record.
    for (TChordDef& user : users)
        AddLocked(std::move(user));
}

void ChordMap::ReplaceUserDefinitions(std::span<const TChordDef> defs)
{
    std::lock_guard<TCriticalSection> guard(mLock);
    ReplaceUserDefinitionsIn(mSixString, defs);
}

void ChordMap::ReplaceUserDefinitionsFourString(std::span<const TChordDef> defs)
{
    std::lock_guard<TCriticalSection> guard(mLock);
    ReplaceUserDefinitionsIn(mFourString, defs);
}

void ChordMap::Clear()
{
    std::lock_guard<TCriticalSection> guard(mLock);
    // Built-in records go as well, including those set aside.
    RetireAll();
    Changed();
}

std::size_t ChordMap::SixStringCount() const
{
    std::lock_guard<TCriticalSection> guard(mLock);
    // Counts pairs of name and key signature, so one name may count several times; built-in
    // records set aside are not included.
    return mSixString.live.size();
}

std::size_t ChordMap::FourStringCount() const
{
    std::lock_guard<TCriticalSection> guard(mLock);
    return mFourString.live.size();
}

} // namespace Cantabrix
