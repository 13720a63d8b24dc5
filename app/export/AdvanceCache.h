#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

// The advances a font has given, each character measured once: a flat table
// for the characters below kTableChars, a map for the rest.
class TAdvanceCache
{
public:
    // measure(c) gives the advance of a character not measured yet.
    template <typename Measure>
    int Advance(wchar_t c, Measure&& measure)
    {
        if (c >= 0 && c < kTableChars) {
            int& width = mTable[static_cast<std::size_t>(c)];
            if (width < 0)
                width = measure(c);
            return width;
        }
        const auto found = mOthers.find(c);
        if (found != mOthers.end())
            return found->second;
        return mOthers.emplace(c, measure(c)).first->second;
    }

private:
    static constexpr wchar_t kTableChars = 0x800;

    std::vector<int> mTable = std::vector<int>(kTableChars, -1);
    std::unordered_map<wchar_t, int> mOthers;
};
