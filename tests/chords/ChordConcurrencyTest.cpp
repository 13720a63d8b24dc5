// The chord table and the transposition memo are shared by the interface,
// library-scan and output threads. Run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "chords/ChordMap.h"
#include "chords/ChordNames.h"

using namespace Cantabrix;

namespace {

constexpr std::uint8_t x = kFretMuted;

std::vector<TChordDef> UserSet(int generation)
{
    std::vector<TChordDef> defs;
    for (int i = 0; i < 8; ++i) {
        TChordDef def(L"U" + std::to_wstring(i), TFrets{x, 3, 2, 0, 1, 0},
                      static_cast<std::uint8_t>(generation % 2 + 1), kSourceUser);
        if (i % 2)
            def.SetKeySignature(L"G");
        defs.push_back(def);
    }
    // The user's C hides the built-in one in every other generation.
    if (generation % 2)
        defs.emplace_back(L"C", TFrets{x, 3, 2, 0, 1, 3}, 1, kSourceUser);
    return defs;
}

TEST(ChordConcurrency, TransposeAndLookupWhileUserDefinitionsAreReplaced)
{
    ChordMap map;
    const wchar_t* builtins[] = {L"A", L"Am", L"C", L"D", L"Em", L"F#m7", L"G", L"Bb/D"};
    for (const wchar_t* name : builtins)
        map.AddIfAbsent(TChordDef(name, TFrets{x, 0, 2, 2, 2, 0}, 1, kSourceBuiltin));
    map.ReplaceUserDefinitions(UserSet(0));

    // Expected transpositions worked out before any thread starts; names new to
    // the memo so that the threads race on first use.
    struct TCase
    {
        std::wstring text;
        int halfSteps;
        std::wstring expected;
    };
    std::vector<TCase> cases;
    for (int i = 0; i < 40; ++i) {
        const std::wstring suffix = L"-thr" + std::to_wstring(i);
        cases.push_back({L"C" + suffix, 2, L"D" + suffix});
        cases.push_back({L"F#m7" + suffix, -1, L"Fm7" + suffix});
        cases.push_back({L"Bb/D" + suffix, 12, L"A#/D" + suffix});
        cases.push_back({L"E" + suffix, -13, L"Eb" + suffix});
    }

    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0};
    const TChordDef keyG(L"G", TFrets{3, 2, 0, 0, 0, 3}, 1, kSourceBuiltin);

    auto reader = [&](int seed) {
        std::vector<const TChordDef*> held; // kept like a song's used chords
        int round = 0;
        while (!stop.load(std::memory_order_relaxed) || round < 3) {
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const TCase& c = cases[(i + static_cast<std::size_t>(seed) * 7) % cases.size()];
                if (TransposeChordName(c.text, c.halfSteps) != c.expected)
                    ++mismatches;
            }
            for (const wchar_t* name : builtins) {
                const TChordDef* def = map.Find(name, &keyG);
                if (!def || def->Name() != name)
                    ++mismatches;
                else
                    held.push_back(def);
            }
            for (int i = 0; i < 8; ++i) {
                const std::wstring name = L"U" + std::to_wstring(i);
                if (const TChordDef* def = map.Find(name, &keyG))
                    held.push_back(def);
            }
            ++round;
        }
        // Everything handed out is still whole: read it, filling the lazy texts.
        for (const TChordDef* def : held) {
            if (def->DefinitionText().rfind(L"{define: " + def->Name() + L" ", 0) != 0)
                ++mismatches;
            if (def->DoReMiName().empty())
                ++mismatches;
        }
    };

    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back(reader, i);
    std::thread writer([&] {
        for (int generation = 1; generation <= 200; ++generation) {
            map.ReplaceUserDefinitions(UserSet(generation));
            (void)map.UserDefinitions();
        }
        stop.store(true);
    });
    writer.join();
    for (std::thread& t : threads)
        t.join();

    EXPECT_EQ(mismatches.load(), 0);
    // After the last generation (even): no user C, so the built-in C is back.
    EXPECT_EQ(map.Find(L"C")->Source(), kSourceBuiltin);
    EXPECT_EQ(map.UserDefinitions().size(), 8u);
}

TEST(ChordConcurrency, WalksKeepTheirDefinitionsWhileTheUserSetIsReplaced)
{
    // Output jobs walk songs on their own threads while the user confirms the
    // chords editor again and again; every confirm brings new fingerings.
    ChordMap map;
    for (const wchar_t* name : {L"A", L"C", L"D", L"G"})
        map.AddIfAbsent(TChordDef(name, TFrets{x, 0, 2, 2, 2, 0}, 1, kSourceBuiltin));
    auto editorSet = [](int generation) {
        std::vector<TChordDef> defs;
        for (const wchar_t* name : {L"C", L"U1", L"U2", L"U3"}) {
            TChordDef def(name, TFrets{x, 3, 2, 0, 1, 0}, 1, kSourceUser, std::uint8_t(generation));
            def.SetFinger(0, std::uint8_t(generation % 5));
            defs.push_back(def);
        }
        return defs;
    };
    map.ReplaceUserDefinitions(editorSet(0));

    std::atomic<bool> stop{false};
    std::atomic<int> broken{0};
    auto job = [&] {
        while (!stop.load()) {
            const ChordMap::TReader walk(map);
            std::vector<const TChordDef*> held;
            for (int pass = 0; pass < 20; ++pass)
                for (const wchar_t* name : {L"A", L"C", L"U1", L"U2", L"U3"})
                    if (const TChordDef* def = map.Find(name))
                        held.push_back(def);
            // At the end of the song the grids are drawn from what was found.
            for (const TChordDef* def : held)
                if (def->DefinitionText().rfind(L"{define: " + def->Name() + L" base-fret 1 frets x ", 0) !=
                    0)
                    ++broken;
        }
    };
    std::vector<std::thread> jobs;
    for (int i = 0; i < 3; ++i)
        jobs.emplace_back(job);
    for (int generation = 1; generation <= 300; ++generation)
        map.ReplaceUserDefinitions(editorSet(generation));
    stop.store(true);
    for (std::thread& t : jobs)
        t.join();

    EXPECT_EQ(broken.load(), 0);
    // Once the last walk has ended (here the next one), nothing retired is kept.
    {
        const ChordMap::TReader next(map);
    }
    EXPECT_EQ(map.RetiredCount(), 0u);
    EXPECT_EQ(map.ReaderCount(), 0u);
    EXPECT_EQ(map.Find(L"U1")->Flag(), 300 % 256);
}

TEST(ChordConcurrency, LazyTextsOfOneSharedRecord)
{
    // Several threads ask a fresh stored record for its texts at the same moment.
    for (int round = 0; round < 50; ++round) {
        ChordMap map;
        const TChordDef& def = map.Add(TChordDef(L"F#m7/C#", TFrets{2, 4, 4, 2, 2, 2}, 2, kSourceUser));
        std::atomic<int> ready{0};
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&] {
                ++ready;
                while (ready.load() < 4) {
                }
                if (def.DoReMiName() != L"Fa#m7/Do#")
                    ++wrong;
                if (def.DefinitionText() != L"{define: F#m7/C# base-fret 2 frets 2 4 4 2 2 2}")
                    ++wrong;
            });
        }
        for (std::thread& t : threads)
            t.join();
        ASSERT_EQ(wrong.load(), 0);
    }
}

} // namespace
