/*
 * A plain-text song editor with a line-number margin, underlined warnings and a completion popup
 * for directive and chord names. Warnings are kept by line and column in mWarnings, from which the
 * margin colours, the wavy underlines and the tooltips are all drawn. For completion, a key press
 * first edits the text; OpenToken then looks left from the cursor for an open bracket,
 * OpenCompletion filters the list by what follows it, and InsertCompletion looks for the bracket
 * again before replacing the typed part. Lines and columns count from 1 at the interface, while
 * Qt's blocks and string indexes count from 0.
 */
#include "editor/SongTextEdit.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCompleter>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QToolTip>

#include "song/Directives.h"

// The strip left of the text. It holds no state of its own: width and painting come from the
// editor, which is also its parent and so outlives it.
class CSongTextEdit::TLineNumbers : public QWidget
{
public:
    explicit TLineNumbers(CSongTextEdit& editor) : QWidget(&editor), mEditor(editor)
    {
        setObjectName(QStringLiteral("lineNumbers"));
    }
    QSize sizeHint() const override { return QSize(mEditor.LineNumberAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { mEditor.PaintLineNumbers(event); }

private:
    CSongTextEdit& mEditor;
};

namespace {

// Index in the line's UTF-16 text of the character at the column (from 1),
// the reader counting whole characters.
int Utf16Index(const QString& line, int column)
{
    // A character outside the basic plane takes two UTF-16 units but one column. With such a
    // character followed by "ab", column 3 steps 2 and then 1 and gives index 3, the "b". A column
    // past the end gives the line's length.
    int index = 0;
    for (int c = 1; c < column && index < line.size(); ++c)
        index += line[index].isHighSurrogate() && index + 1 < line.size() ? 2 : 1;
    return index;
}

// Directives that stand alone: start and end of blocks, breaks.
bool TakesValue(const QString& name)
{
    const std::wstring wide = name.toLower().toStdWString();
    const wchar_t* longForm = SongDirective::Resolve(wide);
    // A name that does not resolve is treated as taking a value.
    if (!longForm)
        return true;
    // The test runs on the form Resolve returns, so an abbreviation is judged like the long name
    // it resolves to.
    const std::wstring_view form(longForm);
    return !(form.starts_with(L"start_of_") || form.starts_with(L"end_of_") ||
             IsPageBreakDirective(longForm) || longForm == SongDirective::kNewSong);
}

} // namespace

CSongTextEdit::CSongTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("songText"));
    setAccessibleName(tr("Song text"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    // Four spaces wide, measured after setFont so that it fits the font in use.
    setTabStopDistance(fontMetrics().horizontalAdvance(u' ') * 4);
    // Has to exist before the margin is first set: changing the margins can lead to resizeEvent,
    // which uses this pointer.
    mLineNumbers = new TLineNumbers(*this);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateLineNumberMargin(); });
    // A non-zero dy means the text was scrolled, so the numbers already painted are moved along
    // with it; otherwise only the strip beside the changed rectangle is repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0)
            mLineNumbers->scroll(0, dy);
        else
            mLineNumbers->update(0, rect.y(), mLineNumbers->width(), rect.height());
    });
    // The signal reports changes only, so the margin for the initial block count is set by hand.
    UpdateLineNumberMargin();

    mCompletionModel = new QStringListModel(this);
    mCompleter = new QCompleter(mCompletionModel, this);
    mCompleter->setObjectName(QStringLiteral("songCompleter"));
    mCompleter->setWidget(this);
    mCompleter->setCompletionMode(QCompleter::PopupCompletion);
    mCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    // The names are offered in the order they are given, which is not alphabetical; declaring the
    // model sorted would let the completer search it on a false assumption.
    mCompleter->setModelSorting(QCompleter::UnsortedModel);
    connect(mCompleter, qOverload<const QString&>(&QCompleter::activated), this,
            &CSongTextEdit::InsertCompletion);
}

QStringList CSongTextEdit::DirectiveNames()
{
    // Built once, on the first call. Names that SongDirective::Resolve does not know are left out,
    // so the popup offers only directives that resolve. Long names come before the abbreviations,
    // and the popup keeps that order.
    static const QStringList names = [] {
        const char* const candidates[] = {"title",
                                          "subtitle",
                                          "artist",
                                          "copyright",
                                          "key",
                                          "capo",
                                          "comment",
                                          "comment_italic",
                                          "comment_box",
                                          "highlight",
                                          "guitar_comment",
                                          "start_of_chorus",
                                          "end_of_chorus",
                                          "chorus",
                                          "start_of_verse",
                                          "end_of_verse",
                                          "start_of_bridge",
                                          "end_of_bridge",
                                          "start_of_tab",
                                          "end_of_tab",
                                          "start_of_grid",
                                          "end_of_grid",
                                          "define",
                                          "column_break",
                                          "new_page",
                                          "new_physical_page",
                                          "new_song",
                                          "footer",
                                          "image",
                                          "meta",
                                          "album",
                                          "year",
                                          "tempo",
                                          "time",
                                          "duration",
                                          "composer",
                                          "lyricist",
                                          "arranger",
                                          "t",
                                          "st",
                                          "c",
                                          "ci",
                                          "cb",
                                          "soc",
                                          "eoc",
                                          "sot",
                                          "eot",
                                          "sov",
                                          "eov",
                                          "sob",
                                          "eob",
                                          "sog",
                                          "eog",
                                          "colb",
                                          "np",
                                          "npp",
                                          "ns",
                                          "gc"};
        QStringList known;
        for (const char* name : candidates)
            if (SongDirective::Resolve(QString::fromLatin1(name).toStdWString()))
                known << QString::fromLatin1(name);
        return known;
    }();
    return names;
}

int CSongTextEdit::LineNumberAreaWidth() const
{
    // Counts decimal digits: 1234 blocks go 1234, 123, 12, 1 and give 4. The width returned has
    // room for at least three digits, so the text does not shift sideways when a short song
    // reaches its tenth or hundredth line.
    int digits = 1;
    for (int max = std::max(1, blockCount()); max >= 10; max /= 10)
        ++digits;
    return 8 + fontMetrics().horizontalAdvance(u'9') * std::max(digits, 3);
}

void CSongTextEdit::UpdateLineNumberMargin()
{
    setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
}

void CSongTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect inside = contentsRect();
    // The strip fills the space that the left viewport margin leaves free, so both take their
    // width from LineNumberAreaWidth.
    mLineNumbers->setGeometry(QRect(inside.left(), inside.top(), LineNumberAreaWidth(), inside.height()));
}

void CSongTextEdit::PaintLineNumbers(QPaintEvent* event)
{
    QPainter painter(mLineNumbers);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    QTextBlock block = firstVisibleBlock();
    // Block positions are in viewport coordinates. They serve unchanged in the strip because it
    // and the viewport start at the same height, the top margin being 0.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    // Indexed by line number from 1, so slot 0 stays unused and the last line still fits. Marking
    // lines beforehand avoids searching the warnings for every number painted. Warnings may come
    // from an earlier text, so lines outside the document are dropped.
    std::vector<bool> warned(std::size_t(blockCount()) + 2, false);
    for (const TEditorWarning& warning : mWarnings)
        if (warning.line > 0 && warning.line < int(warned.size()))
            warned[std::size_t(warning.line)] = true;
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            const int line = block.blockNumber() + 1;
            painter.setPen(warned[std::size_t(line)] ? QColor(0xC0, 0, 0)
                                                     : palette().color(QPalette::PlaceholderText));
            painter.drawText(0, top, mLineNumbers->width() - 4, fontMetrics().height(), Qt::AlignRight,
                             QString::number(line));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}

// Replaces the whole set; an empty vector clears the underlines and the red numbers. Until the
// next call the underlines move with edits, as their cursors belong to the document, while the
// margin and tooltips go on using the line numbers given here.
void CSongTextEdit::SetWarnings(const std::vector<TEditorWarning>& warnings)
{
    mWarnings = warnings;
    UpdateExtraSelections();
    mLineNumbers->update();
}

void CSongTextEdit::UpdateExtraSelections()
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextCharFormat underline;
    underline.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    underline.setUnderlineColor(QColor(0xE0, 0x20, 0x20));
    for (const TEditorWarning& warning : mWarnings) {
        const QTextBlock block = document()->findBlockByNumber(warning.line - 1);
        if (!block.isValid())
            continue;
        const QString text = block.text();
        // The token that starts at the place, else the rest of the line.
        int from = Utf16Index(text, std::max(1, warning.column));
        // A place at or past the end of a non-empty line moves back to its last character, so that
        // there is something to underline.
        if (from >= text.size())
            from = std::max(0, int(text.size()) - 1);
        int to = from + 1;
        const QChar open = from < text.size() ? text[from] : QChar();
        const QChar close = open == u'{' ? u'}' : open == u'[' ? u']' : QChar();
        if (!close.isNull()) {
            // Runs until the character before "to" is the closing bracket, which is thus included:
            // in "la [Am] x" at column 4, from is 3 and to stops at 7, covering "[Am]". Without a
            // closing bracket it runs to the end of the line.
            while (to < text.size() && text[to - 1] != close)
                ++to;
        } else {
            to = int(text.size());
        }
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(block);
        selection.cursor.setPosition(block.position() + from);
        selection.cursor.setPosition(block.position() + std::max(to, from + 1), QTextCursor::KeepAnchor);
        selection.format = underline;
        selection.format.setToolTip(warning.text);
        selections << selection;
    }
    setExtraSelections(selections);
}

// Several warnings on one line are joined with line breaks, in the order they were given; no
// warning gives an empty string.
QString CSongTextEdit::WarningTextAt(int line) const
{
    QStringList texts;
    for (const TEditorWarning& warning : mWarnings)
        if (warning.line == line)
            texts << warning.text;
    return texts.join(u'\n');
}

// A line below 1 means the first line, and a column past the end means the end of the line. For a
// line beyond the document, neither the cursor nor the focus changes.
void CSongTextEdit::GoTo(int line, int column)
{
    const QTextBlock block = document()->findBlockByNumber(std::max(0, line - 1));
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() +
                       std::min(Utf16Index(block.text(), std::max(1, column)), int(block.text().size())));
    setTextCursor(cursor);
    centerCursor();
    setFocus();
}

bool CSongTextEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The help position is relative to the whole editor, margin included, whereas
        // cursorForPosition expects viewport coordinates. Only the block of the result is used, so
        // the tooltip belongs to the line and not just to the underlined part.
        const QPoint inViewport = viewport()->mapFrom(this, help->pos());
        const QTextCursor at = cursorForPosition(inViewport);
        const QString text = WarningTextAt(at.blockNumber() + 1);
        if (!text.isEmpty())
            QToolTip::showText(help->globalPos(), text, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QPlainTextEdit::event(event);
}

// Returns the bracket the cursor is inside of, or a null character, in which case start is left
// untouched. Only the current line left of the cursor is looked at: "{com" gives "{" at 0, while
// "{comment: Hi" and "[Am]" give nothing.
QChar CSongTextEdit::OpenToken(int* start) const
{
    const QTextCursor cursor = textCursor();
    const QString line = cursor.block().text();
    for (int i = cursor.positionInBlock() - 1; i >= 0; --i) {
        const QChar c = line[i];
        if (c == u'}' || c == u']')
            return {};
        if (c == u'{' || c == u'[') {
            // Only the name of a directive is completed, not its value.
            if (c == u'{')
                for (int j = i + 1; j < cursor.positionInBlock(); ++j)
                    if (line[j] == u':' || line[j].isSpace())
                        return {};
            if (start)
                *start = i;
            return c;
        }
    }
    return {};
}

// The result says whether the cursor is in an open token, not whether the popup is showing: a
// prefix without matches hides the popup and still returns true.
bool CSongTextEdit::OpenCompletion()
{
    int start = 0;
    const QChar open = OpenToken(&start);
    if (open.isNull()) {
        mCompleter->popup()->hide();
        return false;
    }
    // The list is fetched when the popup opens or the kind of bracket changes, not on each key;
    // further typing only narrows it by prefix. Without a chord source the list for "[" is empty.
    if (open != mCompleting || !mCompleter->popup()->isVisible()) {
        QStringList names = open == u'{' ? DirectiveNames() : (mChordNames ? mChordNames() : QStringList());
        mCompletionModel->setStringList(names);
        mCompleting = open;
    }
    const QTextCursor cursor = textCursor();
    // The text between bracket and cursor: for "{co" with the cursor at 3 this is mid(1, 2), "co".
    const QString prefix = cursor.block().text().mid(start + 1, cursor.positionInBlock() - start - 1);
    mCompleter->setCompletionPrefix(prefix);
    if (mCompleter->completionCount() == 0) {
        mCompleter->popup()->hide();
        return true;
    }
    // Preselects the first match so that Enter or Tab can take it without an arrow key.
    mCompleter->popup()->setCurrentIndex(mCompleter->completionModel()->index(0, 0));
    QRect rect = cursorRect();
    rect.setWidth(mCompleter->popup()->sizeHintForColumn(0) +
                  mCompleter->popup()->verticalScrollBar()->sizeHint().width());
    mCompleter->complete(rect);
    return true;
}

void CSongTextEdit::InsertCompletion(const QString& completion)
{
    int start = 0;
    const QChar open = OpenToken(&start);
    // The token is looked up afresh; if the cursor is no longer in one, nothing is inserted.
    if (open.isNull())
        return;
    QTextCursor cursor = textCursor();
    // Groups the replacement and the added bracket into a single undo step.
    cursor.beginEditBlock();
    // Selects back from the cursor to just after the bracket, so insertText replaces what was
    // typed. Matching ignores case, so "{Ti" becomes "{title" with the list's spelling.
    cursor.setPosition(cursor.block().position() + start + 1, QTextCursor::KeepAnchor);
    cursor.insertText(completion);
    // A closing bracket right after the name is kept; else one is added.
    const QString rest = cursor.block().text().mid(cursor.positionInBlock());
    const QChar close = open == u'{' ? u'}' : u']';
    if (!rest.startsWith(close)) {
        if (open == u'{') {
            // A name that takes a value gets its separator.
            const bool takesValue = TakesValue(completion);
            cursor.insertText(takesValue ? QStringLiteral(": }") : QStringLiteral("}"));
            // Steps back over the closing brace, leaving the cursor where the value goes: "{title:
            // " before it and "}" after it.
            if (takesValue)
                cursor.movePosition(QTextCursor::Left);
        } else {
            cursor.insertText(QString(close));
        }
    }
    cursor.endEditBlock();
    // textCursor() returned a copy; the editor's own cursor moves only when it is set back.
    setTextCursor(cursor);
}

void CSongTextEdit::keyPressEvent(QKeyEvent* event)
{
    // While the popup is open, the completer offers keys to the editor first. Leaving these
    // ignored lets the popup accept or close; handling them here would put a line break or tab
    // into the song.
    if (mCompleter->popup()->isVisible()) {
        switch (event->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Tab:
        case Qt::Key_Escape:
        case Qt::Key_Backtab:
            // The popup handles them.
            event->ignore();
            return;
        default:
            break;
        }
    }
    // The edit has to come first, since OpenCompletion reads the token from the text and cursor as
    // they are after the key.
    QPlainTextEdit::keyPressEvent(event);
    const QString typed = event->text();
    // Backspace counts even with the popup closed, so deleting a wrong letter inside an open token
    // brings the list back. Other typing only updates a popup that is already showing.
    if (typed == QStringLiteral("{") || typed == QStringLiteral("[") ||
        (mCompleter->popup()->isVisible() && !typed.isEmpty()) || event->key() == Qt::Key_Backspace) {
        if (!OpenCompletion())
            mCompleter->popup()->hide();
    } else if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_Space) {
        OpenCompletion();
    }
}
