#pragma once

#include <optional>

#include "chords/ChordMap.h"
#include "chords/Chordrc.h"
#include "platform/Path.h"
#include "prefs/Singleton.h"

namespace Cantabrix {

// The process's chord table: the built-in guitar and ukulele rows (the first
// row of a name kept) and the user's definitions from chordrc on top. Built
// completely in the constructor, so TSingleton publishes it only when done.
//
// Reach it as TSingleton<Cantabrix::TCXChords>::Instance() (or Instance()
// below). It is a ChordMap: Find, FindFourString, Add, UserDefinitions and
// ReplaceUserDefinitions work on the table directly.
class TCXChords : public ChordMap
{
public:
    // Built-in rows plus ChordrcPath().
    TCXChords();
    // Built-in rows plus the given chordrc (nothing when absent); WriteChordrc
    // then writes to that file as well.
    explicit TCXChords(const TPath& chordrc);
    virtual ~TCXChords();

    TCXChords(const TCXChords&) = delete;
    TCXChords& operator=(const TCXChords&) = delete;

    static TCXChords& Instance() { return TSingleton<TCXChords>::Instance(); }

    // Writes the user definitions to chordrc, holding the table's lock. A
    // failure is not reported to the user; the result is for callers that care.
    // When the last reading stopped at a malformed line, the file as read is
    // first kept beside it as chordrc.invalid, so the definitions after that
    // line are not lost with the rewrite.
    bool WriteChordrc() const;

    // The file WriteChordrc writes.
    TPath ChordrcFile() const { return mChordrc ? *mChordrc : ChordrcPath(); }

    const TChordrcReadResult& ChordrcReadResult() const { return mReadResult; }

private:
    std::optional<TPath> mChordrc; // unset: ChordrcPath() at the time of writing
    TPath mReadPath;
    TChordrcReadResult mReadResult;
    mutable bool mInvalidKept = false;
};

} // namespace Cantabrix
