#include "song/SongChecker.h"

#include <algorithm>

#include "song/SongObserver.h"

namespace {

// Sees nothing but the warnings. "Debug Output Errors" is on in the
// checker's settings so that the reader looks chords up, which it otherwise
// does only for visitors that draw them; the warnings are kept, not written.
class TWarningCollector final : public TSongObserver
{
public:
    explicit TWarningCollector(const TCXPrefValues& prefs) : TSongObserver(prefs, TBorrowedPrefs{}) {}

    std::vector<TSongWarning> warnings;

    int Warning(const wchar_t* text) override
    {
        warnings.push_back({WarningPlace(), text ? std::wstring(text) : std::wstring()});
        return kOutputContinue;
    }
    int WarningNarrow(const char*) override { return kOutputContinue; }
    bool IgnoresChords() const override { return true; }

};

} // namespace

TSongChecker::TSongChecker(const TCXPrefValues& prefs) : mPrefs(prefs)
{
    mPrefs.debugOutputErrors = true;
}

TSongCheck TSongChecker::Check(TSongFile& song) const
{
    const bool printChords = song.PrintChords();
    song.SetPrintChords(true);
    TWarningCollector collector(mPrefs);
    TSongCheck check;
    check.readable = song.Output(collector) != kOutputNoText;
    song.SetPrintChords(printChords);
    std::vector<TSongWarning>& warnings = collector.warnings;
    std::stable_sort(warnings.begin(), warnings.end(), [](const TSongWarning& a, const TSongWarning& b) {
        return a.place.line != b.place.line ? a.place.line < b.place.line : a.place.column < b.place.column;
    });
    warnings.erase(std::unique(warnings.begin(), warnings.end()), warnings.end());
    check.warnings = std::move(warnings);
    return check;
}
