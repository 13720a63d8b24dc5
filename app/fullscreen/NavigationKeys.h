#pragma once

// What a key does in the full-screen, stage and performance windows. The
// keys that move on and back are the user's ("Keys Next", "Keys Previous":
// key sequences in portable text separated by "; "), so that page-turner
// pedals, whatever they send, turn the slides; the others are fixed. A key
// held down repeats, and a repeat is no new press: holding a pedal turns one
// slide, not the whole song.

#include <QKeySequence>
#include <QList>

#include "prefs/CXPrefs.h"

class QKeyEvent;

class TNavigationKeys
{
public:
    enum TAction
    {
        kNone,
        kNext,
        kPrevious,
        kFirst,
        kClose,
        kBlank,  // the audience side goes dark (and comes back)
        kRepeat, // a held key repeating: swallowed
    };

    explicit TNavigationKeys(const TCXPrefValues& prefs);

    TAction ActionFor(const QKeyEvent& event) const;
    // The keys of a settings text; nothing usable gives the default's.
    static QList<QKeySequence> Parse(const std::wstring& text, const wchar_t* fallback);

    static constexpr const wchar_t* kDefaultNext = L"Return; Enter; Space; PgDown; Right; Down";
    static constexpr const wchar_t* kDefaultPrevious = L"Backspace; PgUp; Left; Up";

private:
    TAction Lookup(const QKeyEvent& event) const;

    QList<QKeySequence> mNext;
    QList<QKeySequence> mPrevious;
};
