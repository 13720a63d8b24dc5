#pragma once

// ChordPro colouring for the song editor: chords, directive names (a name
// the reader does not know is marked), directive values, comment lines and
// the lines inside chorus, tab and grid blocks.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class CChordProHighlighter : public QSyntaxHighlighter
{
public:
    explicit CChordProHighlighter(QTextDocument* document);

    // Block states: which blocks the line lies in.
    enum TBlockFlag
    {
        kInChorus = 1,
        kInTab = 2,
        kInGrid = 4
    };

    // Whether the lower-cased name is a directive the song reader knows.
    static bool IsKnownDirective(const QString& lowerName);

    const QTextCharFormat& ChordFormat() const { return mChord; }
    const QTextCharFormat& UnknownDirectiveFormat() const { return mUnknownName; }

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat mChord;
    QTextCharFormat mBrace;
    QTextCharFormat mKnownName;
    QTextCharFormat mUnknownName;
    QTextCharFormat mValue;
    QTextCharFormat mComment;
    QTextCharFormat mChorusLine;
    QTextCharFormat mTabLine;
};
