#include "chords/ChordPlacement.h"

namespace Cantabrix {

namespace {

int Modulo12(int n)
{
    return (n % 12 + 12) % 12;
}

// How the key on each pitch (C = 0) is written: +1 with sharps, -1 with
// flats, 0 where the key does not decide (C, A minor, and the keys usual
// under two names: Db/C#, Gb/F#, Ebm/D#m, Bbm/A#m).
constexpr int kMajorSide[12] = {0, 0, +1, -1, +1, -1, 0, +1, -1, +1, -1, +1};
constexpr int kMinorSide[12] = {-1, +1, -1, 0, +1, -1, +1, -1, +1, 0, 0, +1};

} // namespace

int RootPitch(std::wstring_view name)
{
    if (name.empty())
        return -1;
    int pitch = 0;
    switch (name[0]) {
    case L'C':
        pitch = 0;
        break;
    case L'D':
        pitch = 2;
        break;
    case L'E':
        pitch = 4;
        break;
    case L'F':
        pitch = 5;
        break;
    case L'G':
        pitch = 7;
        break;
    case L'A':
        pitch = 9;
        break;
    case L'B':
        pitch = 11;
        break;
    default:
        return -1;
    }
    if (name.size() > 1 && name[1] == L'#')
        ++pitch;
    else if (name.size() > 1 && name[1] == L'b')
        --pitch;
    return Modulo12(pitch);
}

int SpelledShift(std::wstring_view keyName, bool major, int halfSteps)
{
    if (halfSteps == 0)
        return 0;
    const int root = RootPitch(keyName);
    if (root < 0)
        return halfSteps;
    const int side = (major ? kMajorSide : kMinorSide)[Modulo12(root + halfSteps)];
    const int up = Modulo12(halfSteps);
    if (side > 0)
        return up == 0 ? 12 : up;
    if (side < 0)
        return up == 0 ? -12 : up - 12;
    return halfSteps;
}

TChordPlacement PlaceChords(const TChordPlacementInput& input)
{
    TChordPlacement placement;
    const int sounding = input.transposition + input.capo;
    const int moved = input.useCapo ? input.transposition : sounding;
    placement.capo = input.useCapo ? input.capo : 0;
    if (!input.hasKey) {
        // Without a key the chords keep the spelling of the direction moved.
        placement.chordShift = moved;
        placement.soundingShift = sounding;
        return placement;
    }
    placement.chordShift = SpelledShift(input.keyName, input.keyMajor, moved);
    placement.soundingShift = SpelledShift(input.keyName, input.keyMajor, sounding);
    // The written shapes sound like the printed chords with this capo (a
    // key without a note names no shapes).
    const int shapesCapo = Modulo12(sounding);
    if (RootPitch(input.keyName) >= 0 && Modulo12(placement.chordShift) != 0 && shapesCapo <= input.maxCapo)
        placement.shapesCapo = shapesCapo;
    return placement;
}

} // namespace Cantabrix
