#include "chords/ChordMap.h"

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
    for (TSide* side : {&m_sixString, &m_fourString}) {
        for (auto& entry : side->live)
            m_retired.push_back(entry.second);
        for (auto& entry : side->displacedBuiltins)
            m_retired.push_back(entry.second);
    }
    m_sixString = other.m_sixString;
    m_fourString = other.m_fourString;
    return *this;
}

const TChordDef& ChordMap::Add(TChordDef def)
{
    std::lock_guard<TCriticalSection> guard(m_lock);
    return AddLocked(std::move(def));
}

const TChordDef& ChordMap::AddLocked(TChordDef def)
{
    TSide& side = def.IsFourString() ? m_fourString : m_sixString;
    auto record = std::make_shared<const TChordDef>(std::move(def));
    auto it = side.live.find(
        std::pair<std::wstring_view, std::wstring_view>(record->Name(), record->KeySignature()));
    if (it == side.live.end()) {
        side.live.emplace(TKey(record->Name(), record->KeySignature()), record);
        return *record;
    }
    // A song defines its chords again on every walk; an identical definition
    // keeps the stored record, so repeated walks do not pile up kept records.
    if (*it->second == *record)
        return *it->second;
    // The old record stays alive: someone may hold it.
    if (it->second->Source() == kSourceBuiltin && record->Source() != kSourceBuiltin)
        side.displacedBuiltins.emplace(it->first, it->second);
    else
        m_retired.push_back(it->second);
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
    for (auto it = side.live.begin(); it != side.live.end();) {
        if (!it->second->IsUserDefinition()) {
            ++it;
            continue;
        }
        m_retired.push_back(it->second);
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
    for (const TChordDef& def : defs) {
        TChordDef user = def;
        user.SetSource(kSourceUser);
        AddLocked(std::move(user));
    }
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
    for (TSide* side : {&m_sixString, &m_fourString}) {
        for (auto& entry : side->live)
            m_retired.push_back(entry.second);
        for (auto& entry : side->displacedBuiltins)
            m_retired.push_back(entry.second);
        side->live.clear();
        side->displacedBuiltins.clear();
    }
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
