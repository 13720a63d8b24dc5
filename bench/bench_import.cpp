// Chords-over-lyrics import of 1,000 generated songs, from memory and from
// files. The songs are made deterministically here: verses of chord lines
// over lyric lines, a chorus, now and then a tab riff, a rhythm line or a
// chord line only the extended set takes.
#include "import/SongImporter.h"
#include "platform/Codepage.h"
#include "platform/Path.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kSongs = 1000;

// A linear congruential generator whose unsigned 64-bit state wraps modulo 2^64, so the sequence
// follows from the seed alone and the songs come out the same on every run and with any standard
// library.
class TRandom
{
public:
    explicit TRandom(uint64_t seed) : mState(seed) {}
    uint32_t Next()
    {
        mState = mState * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the top 31 bits, because the low bits of a generator with a power-of-two modulus
        // repeat after short periods and Below() takes a remainder that would expose them.
        return static_cast<uint32_t>(mState >> 33);
    }
    // Gives 0 to n - 1; n must not be zero.
    std::size_t Below(std::size_t n) { return Next() % n; }

private:
    uint64_t mState;
};

// The accented words make the UTF-8 files longer in bytes than in characters, so decoding meets
// multi-byte sequences too.
const wchar_t* const kWords[] = {L"love",  L"river", L"grace",  L"morning", L"light", L"home",  L"road",
                                 L"we",    L"shall", L"walk",   L"the",     L"long",  L"night", L"sing",
                                 L"heart", L"wide",  L"Über",   L"café",    L"and",   L"I",     L"see",
                                 L"you",   L"there", L"golden", L"fields",  L"of",    L"wheat", L"rain"};
const wchar_t* const kChords[] = {L"C",  L"G",   L"Am", L"F",   L"D",  L"Em",
                                  L"Bb", L"F#m", L"D7", L"G/B", L"A7", L"E"};
const wchar_t* const kExtendedChords[] = {L"Cmaj7", L"Dsus4", L"Aadd9", L"E7sus4"};

std::wstring LyricLine(TRandom& random)
{
    std::wstring line;
    // Five to nine words.
    const std::size_t words = 5 + random.Below(5);
    for (std::size_t k = 0; k < words; ++k) {
        if (k)
            line += L' ';
        line += kWords[random.Below(std::size(kWords))];
    }
    return line;
}

// Places chords left to right at random columns. The start is below 4 and the limit is width + 4,
// so even an empty lyric gets one chord, and the last chord may begin up to three columns past the
// lyric's end.
std::wstring ChordLineOver(TRandom& random, std::size_t width, bool extended)
{
    std::wstring line;
    std::size_t column = random.Below(4);
    while (column < width + 4) {
        // Pads with spaces up to the chord's column. It can't cut text off, since column is at
        // least two past the end of the previous chord.
        line.resize(column, L' ');
        // The second draw happens only on an extended line, where about half of the chords come
        // from the extended set.
        line += extended && random.Below(2) ? kExtendedChords[random.Below(std::size(kExtendedChords))]
                                            : kChords[random.Below(std::size(kChords))];
        // Leaves 2 to 11 spaces: "Am" at column 3 ends at 5, so the next chord starts at column 7
        // to 16.
        column = line.size() + 2 + random.Below(10);
    }
    return line;
}

std::wstring MakeSong(TRandom& random, int number)
{
    std::wstring song;
    if (number % 4 == 0)
        song += L"{title: Generated song " + std::to_wstring(number) + L"}\n";
    song += L"Intro: C G Am F\n\n";
    const int verses = 3 + static_cast<int>(random.Below(3));
    for (int verse = 0; verse < verses; ++verse) {
        // The second section is the chorus but still counts in the numbering, so three sections
        // read "Verse 1:", "[Chorus]", "Verse 3:".
        song += verse == 1 ? L"[Chorus]\n" : L"Verse " + std::to_wstring(verse + 1) + L":\n";
        for (int line = 0; line < 4; ++line) {
            // The lyric is drawn first because the chord line written above it needs its length.
            const std::wstring lyric = LyricLine(random);
            song += ChordLineOver(random, lyric.size(), random.Below(20) == 0) + L"\n" + lyric + L"\n";
        }
        if (random.Below(4) == 0)
            song += L"G / / / | C / / / | (D)   (D7)\n";
        if (random.Below(5) == 0)
            song += L"e|-------0---3---|\nB|---1-------1---|\nG|-2-------------|\n";
        song += L"\n";
    }
    // After the insertion the line feed sits at at + 1, so the search resumes at at + 2; starting
    // any earlier would find the same line feed again and never end.
    if (number % 3 == 0) // some sources use CR LF
        for (std::size_t at = song.find(L'\n'); at != std::wstring::npos; at = song.find(L'\n', at + 2))
            song.insert(at, 1, L'\r');
    return song;
}

// Built on the first call and shared by both benchmarks. One generator runs through all the songs,
// so adding or removing a draw in one song changes every later one.
const std::vector<std::wstring>& Songs()
{
    static const std::vector<std::wstring> songs = [] {
        TRandom random(20240601);
        std::vector<std::wstring> list;
        for (int k = 0; k < kSongs; ++k)
            list.push_back(MakeSong(random, k));
        return list;
    }();
    return songs;
}

// Counts wchar_t units, which the caller multiplies by their size to get bytes.
int64_t TotalCharacters()
{
    int64_t total = 0;
    for (const std::wstring& song : Songs())
        total += static_cast<int64_t>(song.size());
    return total;
}

TSongImporter MakeImporter()
{
    TSongImporter importer;
    importer.thresholds.rhythmNotes = true; // as the settings default
    importer.artist = L"Bench";
    importer.comment = L"Imported";
    return importer;
}

void BM_ImportText1000(benchmark::State& state)
{
    // Fetched before the timed loop, so generating the songs isn't measured.
    const std::vector<std::wstring>& songs = Songs();
    TSongImporter importer = MakeImporter();
    std::size_t output = 0;
    for (auto _ : state) {
        for (const std::wstring& song : songs) {
            benchmark::DoNotOptimize(importer.ImportText(song, L"song.txt"));
            output += importer.Output().size();
        }
    }
    benchmark::DoNotOptimize(output);
    state.SetItemsProcessed(state.iterations() * kSongs);
    state.SetBytesProcessed(state.iterations() * TotalCharacters() * int64_t(sizeof(wchar_t)));
    state.counters["songs"] = kSongs;
}
BENCHMARK(BM_ImportText1000)->Unit(benchmark::kMillisecond);

// From UTF-8 files on disk through decoding, conversion and writing the
// song file, as the main program's import command does.
void BM_ImportFileAndWrite1000(benchmark::State& state)
{
    const char* tmp = std::getenv("TMPDIR");
    // The process id keeps runs at the same time out of each other's folder.
    const fs::path dir =
        fs::path(tmp && *tmp ? tmp : "/tmp") / ("cx-bench-import-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<TPath> inputs;
    int64_t bytes = 0;
    for (int k = 0; k < kSongs; ++k) {
        const fs::path file = dir / ("song" + std::to_string(k) + ".txt");
        const std::string data = EncodeUtf8(Songs()[k]);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is imported; binary mode keeps the line ends as generated.
        std::ofstream(file, std::ios::binary) << data;
        bytes += static_cast<int64_t>(data.size());
        inputs.emplace_back(file.wstring());
    }
    const TPath output((dir / "out.cho").wstring());
    TSongImporter importer = MakeImporter();
    for (auto _ : state) {
        for (const TPath& input : inputs) {
            // The song is written only if its import gave something, since || stops at the first
            // true operand.
            if (importer.ImportFile(input) == TSongImporter::kNothingImported ||
                !importer.WriteFile(output)) {
                state.SkipWithError("import failed");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kSongs);
    state.SetBytesProcessed(state.iterations() * bytes);
    fs::remove_all(dir);
}
BENCHMARK(BM_ImportFileAndWrite1000)->Unit(benchmark::kMillisecond);

} // namespace

// setlocale returns null when the environment names a locale that isn't installed, hence the
// second try. Only LC_CTYPE is changed, so number formatting stays that of the "C" locale.
int main(int argc, char** argv)
{
    // Character classes as the programs see them.
    if (!std::setlocale(LC_CTYPE, ""))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
