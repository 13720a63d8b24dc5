#include "fullscreen/NavigationKeys.h"

#include <QKeyEvent>
#include <QString>

namespace {

bool Matches(const QList<QKeySequence>& keys, const QKeyEvent& event)
{
    // The keypad flag is left out: a pedal's Enter and the main Enter are
    // told apart by the key itself.
    const QKeyCombination pressed(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key()));
    for (const QKeySequence& sequence : keys)
        if (sequence.count() == 1 && sequence[0] == pressed)
            return true;
    return false;
}

} // namespace

TNavigationKeys::TNavigationKeys(const TCXPrefValues& prefs)
    : mNext(Parse(prefs.keysNext, kDefaultNext)), mPrevious(Parse(prefs.keysPrevious, kDefaultPrevious))
{
}

QList<QKeySequence> TNavigationKeys::Parse(const std::wstring& text, const wchar_t* fallback)
{
    QList<QKeySequence> keys;
    for (const QKeySequence& sequence :
         QKeySequence::listFromString(QString::fromStdWString(text), QKeySequence::PortableText))
        if (sequence.count() == 1 && sequence[0].key() != Qt::Key_unknown)
            keys.append(sequence);
    if (keys.isEmpty() && fallback)
        return Parse(fallback, nullptr);
    return keys;
}

TNavigationKeys::TAction TNavigationKeys::ActionFor(const QKeyEvent& event) const
{
    const TAction action = Lookup(event);
    return event.isAutoRepeat() && action != kNone ? kRepeat : action;
}

TNavigationKeys::TAction TNavigationKeys::Lookup(const QKeyEvent& event) const
{
    // The user's keys first: a pedal may send any key, even one of those below.
    if (Matches(mNext, event))
        return kNext;
    if (Matches(mPrevious, event))
        return kPrevious;
    if (event.modifiers() & ~Qt::KeypadModifier)
        return kNone;
    switch (event.key()) {
    case Qt::Key_Home:
        return kFirst;
    case Qt::Key_Escape:
        return kClose;
    case Qt::Key_B:
        return kBlank;
    default:
        return kNone;
    }
}
