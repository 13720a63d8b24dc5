// Chord-name transposition and chord-table lookups: both run for every chord
// of every song on each reading.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "chords/CXChords.h"
#include "chords/ChordNames.h"

using namespace Cantabrix;

namespace {

const std::vector<std::wstring>& SongChords()
{
    // Built once, on the first call, and then shared by the threads of a run; the benchmarks call
    // this before their loops, so building it is not timed.
    static const std::vector<std::wstring> names{L"G",   L"D/F#", L"Em7",   L"Cadd9", L"Am",  L"C",
                                                 L"D",   L"Bm",   L"F#m7",  L"Bb",    L"E7",  L"Asus4",
                                                 L"Dm7", L"G7",   L"Fmaj7", L"Ab",    L"C#m", L"Gsus4"};
    return names;
}

const TCXChords& BuiltinTable()
{
    static const TCXChords table{TPath()}; // built-in rows only
    return table;
}

// An untimed pass first transposes all 18 names by 3, so the timed calls repeat arguments already
// seen. Each thread makes this pass for itself.
void BM_TransposeChordName_MemoHit(benchmark::State& state)
{
    const std::vector<std::wstring>& names = SongChords();
    for (const std::wstring& name : names)
        benchmark::DoNotOptimize(TransposeChordName(name, 3));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TransposeChordName(names[i], 3));
        // Cycles through the names: after index 17 comes (17 + 1) % 18 = 0.
        i = (i + 1) % names.size();
    }
    // Each thread reports its own iterations, and the library adds them up for the two-thread run.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransposeChordName_MemoHit)->Threads(1)->Threads(2);

// Times a shift of zero. There is no warming pass, so the first call for each name falls inside
// the timing.
void BM_TransposeChordName_Zero(benchmark::State& state)
{
    const std::vector<std::wstring>& names = SongChords();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TransposeChordName(names[i], 0));
        i = (i + 1) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransposeChordName_Zero);

void BM_Find(benchmark::State& state)
{
    const TCXChords& table = BuiltinTable();
    const std::vector<std::wstring>& names = SongChords();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Find(names[i]));
        i = (i + 1) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Find)->Threads(1)->Threads(2);

void BM_FindInKey(benchmark::State& state)
{
    const TCXChords& table = BuiltinTable();
    // The key is looked up once, before the loop, so only the two-argument Find is timed.
    const TChordDef* key = table.Find(L"G");
    const std::vector<std::wstring>& names = SongChords();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Find(names[i], key));
        i = (i + 1) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindInKey);

// Each iteration constructs and destroys a whole table, so both costs are in the figure. Reading
// SixStringCount gives DoNotOptimize a result that depends on the table.
void BM_BuildTable(benchmark::State& state)
{
    for (auto _ : state) {
        TCXChords table{TPath()};
        benchmark::DoNotOptimize(table.SixStringCount());
    }
}
BENCHMARK(BM_BuildTable)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
