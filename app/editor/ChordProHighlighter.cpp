/*
 * Colours ChordPro text one line at a time as Qt asks for it. The blocks that are open at the end
 * of a line are stored as flags in its block state, and the next line starts from them. Within a
 * line the background of the block is laid down first, and then the colours of chords and
 * directives are merged over it.
 */
#include "editor/ChordProHighlighter.h"

#include <QColor>
#include <QFont>

#include "song/Directives.h"

namespace {

bool IsNameSeparator(QChar c)
{
    return c == u':' || c.isSpace();
}

// The directives that open and close the blocks, with the flag they set.
struct TBlockDirective
{
    // Points to the constant, not to its value, so the table does not depend on the constant being
    // set up first.
    const wchar_t* const* longForm;
    int flag;
    bool opens;
};
const TBlockDirective kBlockDirectives[] = {
    {&SongDirective::kStartOfChorus, CChordProHighlighter::kInChorus, true},
    {&SongDirective::kEndOfChorus, CChordProHighlighter::kInChorus, false},
    {&SongDirective::kStartOfTab, CChordProHighlighter::kInTab, true},
    {&SongDirective::kEndOfTab, CChordProHighlighter::kInTab, false},
    {&SongDirective::kStartOfGrid, CChordProHighlighter::kInGrid, true},
    {&SongDirective::kEndOfGrid, CChordProHighlighter::kInGrid, false},
};

} // namespace

CChordProHighlighter::CChordProHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    mChord.setForeground(QColor(0xB0, 0x30, 0x00));
    mChord.setFontWeight(QFont::Bold);
    mBrace.setForeground(QColor(0x00, 0x30, 0xA0));
    mKnownName.setForeground(QColor(0x00, 0x30, 0xA0));
    mKnownName.setFontWeight(QFont::Bold);
    mUnknownName.setForeground(QColor(0xC0, 0x00, 0x00));
    mUnknownName.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    mUnknownName.setUnderlineColor(QColor(0xC0, 0x00, 0x00));
    mValue.setForeground(QColor(0x00, 0x70, 0x30));
    mComment.setForeground(QColor(0x70, 0x70, 0x70));
    mComment.setFontItalic(true);
    // The line formats set just a background and the chord and directive formats set none, so
    // neither hides the other when merged.
    mChorusLine.setBackground(QColor(0xFF, 0xF6, 0xD8));
    mTabLine.setBackground(QColor(0xE8, 0xF0, 0xFF));
}

bool CChordProHighlighter::IsKnownDirective(const QString& lowerName)
{
    return SongDirective::Resolve(lowerName.toStdWString()) != nullptr;
}

void CChordProHighlighter::highlightBlock(const QString& text)
{
    // Qt gives -1 for the first line and for a line without a state; taken as flags, that would
    // mean every block is open.
    int state = previousBlockState();
    if (state < 0)
        state = 0;
    // Taken from the start of the line and kept for all of it: the line that opens a tab is not
    // yet shaded, the one that closes it still is.
    const bool inTab = state & (kInTab | kInGrid);

    if (state & kInChorus)
        setFormat(0, int(text.size()), mChorusLine);
    if (inTab)
        setFormat(0, int(text.size()), mTabLine);

    if (!inTab && text.startsWith(u'#')) {
        setFormat(0, int(text.size()), mComment);
        // The next line reads this state, so it has to be passed on before leaving early.
        setCurrentBlockState(state);
        return;
    }

    // setFormat replaces what a character had; merging one character at a time keeps the block's
    // background.
    const auto merge = [&](int from, int count, const QTextCharFormat& format) {
        for (int i = from; i < from + count; ++i) {
            QTextCharFormat merged = this->format(i);
            merged.merge(format);
            setFormat(i, 1, merged);
        }
    };

    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text[i];
        if (c == u'[' && !inTab) {
            int end = i + 1;
            while (end < n && text[end] != u']' && text[end] != u'}' && text[end] != u'[' &&
                   text[end] != u'{')
                ++end;
            // "[Am]" gives 4 with its closing bracket. An unclosed "[Am" gives 3 and stops before
            // the next opening bracket, which the loop then reads itself.
            const int length = end < n && (text[end] == u']' || text[end] == u'}') ? end - i + 1 : end - i;
            merge(i, length, mChord);
            i += length;
            continue;
        }
        if (c == u'{') {
            int end = i + 1;
            while (end < n && text[end] != u'}' && text[end] != u']')
                ++end;
            int nameStart = i + 1;
            while (nameStart < end && IsNameSeparator(text[nameStart]))
                ++nameStart;
            int nameEnd = nameStart;
            while (nameEnd < end && !IsNameSeparator(text[nameEnd]))
                ++nameEnd;
            const QString name = text.mid(nameStart, nameEnd - nameStart).toLower();
            merge(i, 1, mBrace);
            if (nameEnd > nameStart) {
                const std::wstring wide = name.toStdWString();
                const wchar_t* longForm = SongDirective::Resolve(wide);
                merge(nameStart, nameEnd - nameStart, longForm ? mKnownName : mUnknownName);
                // An unknown name is null here and matches no row, so it leaves the state alone.
                for (const TBlockDirective& block : kBlockDirectives)
                    if (longForm == *block.longForm)
                        state = block.opens ? (state | block.flag) : (state & ~block.flag);
            }
            if (end > nameEnd)
                merge(nameEnd, end - nameEnd, mValue);
            if (end < n)
                merge(end, 1, mBrace);
            i = end + 1;
            continue;
        }
        ++i;
    }
    // When this differs from the line's former state, Qt colours the next line again, so a newly
    // typed block directive reaches the lines below.
    setCurrentBlockState(state);
}
