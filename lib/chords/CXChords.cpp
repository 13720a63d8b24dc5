#include "chords/CXChords.h"

#include <cstdio>
#include <mutex>

#include "chords/BuiltinTables.h"
#include "platform/AtomicFile.h"
#include "platform/TextFile.h"

namespace Cantabrix {

namespace {

void LoadRows(ChordMap& map, const TBuiltinChordRow* rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const TBuiltinChordRow& row = rows[i];
        TFrets frets{};
        for (int string = 0; string < kStringCount; ++string)
            frets[string] = row.frets[string];
        TChordDef def(row.name, frets, row.baseFret, kSourceBuiltin, 0);
        for (int string = 0; string < kStringCount; ++string)
            def.SetFinger(string, row.fingers[string]);
        // A name listed twice keeps its first row.
        map.AddIfAbsent(std::move(def));
    }
}

} // namespace

TCXChords::TCXChords() : TCXChords(ChordrcPath())
{
    mChordrc.reset(); // written back wherever ChordrcPath() points at exit
}

TCXChords::TCXChords(const TPath& chordrc) : mChordrc(chordrc)
{
    std::lock_guard<TCriticalSection> guard(Lock());
    LoadRows(*this, kSixStringRows, kSixStringRowCount);
    LoadRows(*this, kFourStringRows, kFourStringRowCount);
    mReadPath = chordrc;
    mReadResult = ReadChordrc(chordrc, *this);
}

TCXChords::~TCXChords() = default;

bool TCXChords::WriteChordrc() const
{
    std::lock_guard<TCriticalSection> guard(Lock());
    const TPath path = ChordrcFile();
    if (!mReadResult.complete && !mInvalidKept && path == mReadPath) {
        // The reading stopped at a malformed line; the lines after it never
        // reached the table, so keep the file as it was before replacing it.
        std::string bytes;
        if (ReadWholeFile(path, bytes)) {
            if (!ReplaceFile(path.NativeText() + ".invalid", bytes))
                return false; // never drop the only full copy
        }
        mInvalidKept = true;
    }
    return WriteChordrcFile(path, *this);
}

} // namespace Cantabrix
