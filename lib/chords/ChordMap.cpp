#include "chords/ChordMap.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>

namespace Cantabrix {

ChordMap::ChordMap(const ChordMap& other)
{
    std::lock_guard<TCriticalSection> guard(other.m_lock);
    m_sixString = other.m_sixString;
    m_fourString = other.m_fourString;
}

ChordMap& ChordMap::operator=(const ChordMap& other)
{
    if (this == &other)
        return *this;
    std::scoped_lock guard(m_lock, other.m_lock);
    // Records handed out by this map must outlive the assignment.
    RetireAll();
    m_sixString = other.m_sixString;
    m_fourString = other.m_fourString;
    return *this;
}

ChordMap::~ChordMap() = default;

// --- Readers and retired records ---

ChordMap::TReader::TReader(const ChordMap& map) : m_map(&map)
{
    std::lock_guard<TCriticalSection> guard(map.m_lock);
    m_epoch = ++map.m_epoch;
    map.m_readers.insert(m_epoch);
}

ChordMap::TReader::TReader(const TReader& other) : m_map(other.m_map), m_epoch(other.m_epoch)
{
    if (m_map)
        m_map->AddReader(m_epoch);
}

ChordMap::TReader::TReader(TReader&& other) noexcept : m_map(other.m_map), m_epoch(other.m_epoch)
{
    other.m_map = nullptr;
}

ChordMap::TReader& ChordMap::TReader::operator=(TReader other) noexcept
{
    std::swap(m_map, other.m_map);
    std::swap(m_epoch, other.m_epoch);
    return *this;
}

ChordMap::TReader::~TReader()
{
    if (m_map)
        m_map->DropReader(m_epoch);
}

void ChordMap::AddReader(std::uint64_t epoch) const
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    m_readers.insert(epoch);
}

void ChordMap::DropReader(std::uint64_t epoch) const
{
    std::vector<TRetired> freed;
    {
        std::lock_guard<TCriticalSection> guard(m_lock);
        m_readers.erase(m_readers.find(epoch));
        freed = Reclaimable();
    }
    // The records die here, outside the lock.
}

std::vector<ChordMap::TRetired> ChordMap::Reclaimable() const
{
    // A reader that started after a record's retirement never saw it.
    const std::uint64_t oldestReader =
        m_readers.empty() ? std::numeric_limits<std::uint64_t>::max() : *m_readers.begin();
    std::vector<TRetired> freed;
    auto kept = std::stable_partition(m_retired.begin(), m_retired.end(),
                                      [&](const TRetired& r) { return r.epoch >= oldestReader; });
    std::move(kept, m_retired.end(), std::back_inserter(freed));
    m_retired.erase(kept, m_retired.end());
    return freed;
}

void ChordMap::Retire(TRecord record)
{
    m_retired.push_back({std::move(record), m_epoch});
}

void ChordMap::RetireAll()
{
    for (TSide* side : {&m_sixString, &m_fourString}) {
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
    auto it =
        std::find_if(m_retired.begin(), m_retired.end(), [&](const TRetired& r) { return *r.record == def; });
    if (it == m_retired.end())
        return nullptr;
    TRecord record = std::move(it->record);
    m_retired.erase(it);
    return record;
}

std::size_t ChordMap::RetiredCount() const
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    return m_retired.size();
}

std::size_t ChordMap::ReaderCount() const
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    return m_readers.size();
}

const TChordDef& ChordMap::Add(TChordDef def)
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    return AddLocked(std::move(def));
}

const TChordDef& ChordMap::AddLocked(TChordDef def)
{
    TSide& side = def.IsFourString() ? m_fourString : m_sixString;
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
    std::lock_guard<TCriticalSection> guard(m_lock);
    TSide& side = def.IsFourString() ? m_fourString : m_sixString;
    if (side.live.find(std::pair<std::wstring_view, std::wstring_view>(def.Name(), def.KeySignature())) !=
        side.live.end())
        return false;
    TKey key(def.Name(), def.KeySignature());
    side.live.emplace(std::move(key), std::make_shared<const TChordDef>(std::move(def)));
    return true;
}

const TChordDef* ChordMap::FindIn(const TMap& map, std::wstring_view name, std::wstring_view keyName)
{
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
    std::lock_guard<TCriticalSection> guard(m_lock);
    return FindIn(m_sixString.live, name, keyName);
}

const TChordDef* ChordMap::FindFourString(std::wstring_view name, const TChordDef* key) const
{
    return FindFourString(name, key ? std::wstring_view(key->Name()) : std::wstring_view());
}

const TChordDef* ChordMap::FindFourString(std::wstring_view name, std::wstring_view keyName) const
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    return FindIn(m_fourString.live, name, keyName);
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
    std::lock_guard<TCriticalSection> guard(m_lock);
    return UserDefinitionsIn(m_sixString.live);
}

std::vector<TChordDef> ChordMap::UserDefinitionsFourString() const
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    return UserDefinitionsIn(m_fourString.live);
}

std::vector<TChordDef> ChordMap::Definitions() const
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    std::vector<TChordDef> defs;
    defs.reserve(m_sixString.live.size());
    for (const auto& entry : m_sixString.live)
        defs.push_back(*entry.second);
    return defs;
}

std::vector<TChordDef> ChordMap::DefinitionsFourString() const
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    std::vector<TChordDef> defs;
    defs.reserve(m_fourString.live.size());
    for (const auto& entry : m_fourString.live)
        defs.push_back(*entry.second);
    return defs;
}

void ChordMap::ReplaceUserDefinitionsIn(TSide& side, std::span<const TChordDef> defs)
{
    // The values each pair ends up with. An editor hands back the whole set
    // every time; a definition it did not change keeps its record, so the key
    // menu and running jobs go on pointing at the live one.
    std::vector<TChordDef> users(defs.begin(), defs.end());
    std::map<std::pair<std::wstring_view, std::wstring_view>, const TChordDef*, TChordKeyLess> finalValues;
    for (TChordDef& user : users) {
        user.SetSource(kSourceUser);
        if (&side == (user.IsFourString() ? &m_fourString : &m_sixString))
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
            it->second = displaced->second;
            side.displacedBuiltins.erase(displaced);
            ++it;
        } else {
            it = side.live.erase(it);
        }
    }
    for (TChordDef& user : users)
        AddLocked(std::move(user));
}

void ChordMap::ReplaceUserDefinitions(std::span<const TChordDef> defs)
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    ReplaceUserDefinitionsIn(m_sixString, defs);
}

void ChordMap::ReplaceUserDefinitionsFourString(std::span<const TChordDef> defs)
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    ReplaceUserDefinitionsIn(m_fourString, defs);
}

void ChordMap::Clear()
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    RetireAll();
}

std::size_t ChordMap::SixStringCount() const
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    return m_sixString.live.size();
}

std::size_t ChordMap::FourStringCount() const
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    return m_fourString.live.size();
}

} // namespace Cantabrix
