/*
 * Answers repeated text measurements from a hash table and asks the inner surface only on a miss.
 * SelectFont puts the font's number at the front of the key and TextExtent adds the text, so fonts
 * must be selected through this surface for the widths to match.
 */
#include "render/MeasureCacheSurface.h"

#include <algorithm>
#include <functional>

namespace {

constexpr std::size_t kFirstSlots = 1024;

// A second hash, independent of the standard one, over the same code units.
std::uint32_t CheckHash(std::wstring_view key)
{
    std::uint32_t hash = 2166136261u ^ static_cast<std::uint32_t>(key.size());
    for (const wchar_t c : key) {
        hash ^= static_cast<std::uint32_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

TMeasureCacheSurface::TMeasureCacheSurface(TDrawingSurface& inner, std::size_t maxEntries)
    : mInner(inner), mMaxEntries(maxEntries)
{
    // Gives the key its font number before the first measurement, even if no font is selected.
    SelectFont(inner.CurrentFont());
}

TFontHandle TMeasureCacheSurface::SelectFont(TFontHandle font)
{
    std::string record;
    if (font)
        record.assign(reinterpret_cast<const char*>(&font->LogFont()), sizeof(LOGFONTW));
    // A known record keeps its earlier number, and a null font gets one through the empty record.
    const auto [number, added] = mFontNumbers.emplace(record, wchar_t(mFontNumbers.size() + 1));
    mKey.assign(1, number->second);
    return mInner.SelectFont(std::move(font));
}

int TMeasureCacheSurface::TextExtent(std::wstring_view text)
{
    if (text.empty())
        return mInner.TextExtent(text);
    mKey.resize(1);
    mKey.append(text);
    const std::wstring_view key(mKey);
    std::uint64_t hash = std::hash<std::wstring_view>{}(key);
    if (hash == 0)
        hash = 1; // 0 marks an empty slot
    const std::uint32_t check = CheckHash(key);
    if (!mSlots.empty()) {
        const std::size_t mask = mSlots.size() - 1;
        // Ends at an empty slot, which exists because the table is at most half full.
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const TSlot& slot = mSlots[i];
            if (slot.hash == 0)
                break;
            if (slot.hash == hash && slot.check == check) {
                ++mHits;
                return slot.width;
            }
        }
    }
    ++mMisses;
    const int width = mInner.TextExtent(text);
    if (mCount >= mMaxEntries) {
        // Full: start again, in the room already taken.
        std::fill(mSlots.begin(), mSlots.end(), TSlot());
        mCount = 0;
    }
    // The first entry makes 1024 slots; the 513th doubles them, as 1026 exceeds 1024.
    if ((mCount + 1) * 2 > mSlots.size()) {
        // Twice the room, the entries placed anew.
        std::vector<TSlot> old(std::max(kFirstSlots, mSlots.size() * 2));
        old.swap(mSlots);
        const std::size_t mask = mSlots.size() - 1;
        for (const TSlot& slot : old) {
            if (slot.hash == 0)
                continue;
            // The mask has changed, so old positions no longer hold.
            std::size_t i = slot.hash & mask;
            while (mSlots[i].hash != 0)
                i = (i + 1) & mask;
            mSlots[i] = slot;
        }
    }
    const std::size_t mask = mSlots.size() - 1;
    std::size_t i = hash & mask;
    while (mSlots[i].hash != 0)
        i = (i + 1) & mask;
    mSlots[i] = TSlot{hash, check, width};
    ++mCount;
    return width;
}
