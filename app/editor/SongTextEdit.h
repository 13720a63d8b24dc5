#pragma once

// The text side of the song editor: a plain text editor with line numbers,
// the reader's warnings underlined where they arose (the text of each as a
// tooltip), and completion of directive names after "{" and chord names
// after "[".

#include <functional>
#include <vector>

#include <QPlainTextEdit>
#include <QStringList>

class QCompleter;
class QStringListModel;

// A warning of the reader, placed in the editor's text.
struct TEditorWarning
{
    int line = 0;   // from 1; 0: the song as a whole
    int column = 0; // from 1, in characters of the line
    QString text;
};

class CSongTextEdit : public QPlainTextEdit
{
public:
    explicit CSongTextEdit(QWidget* parent = nullptr);

    // Underlines the warnings' places; they stay until the next call.
    void SetWarnings(const std::vector<TEditorWarning>& warnings);
    const std::vector<TEditorWarning>& Warnings() const { return mWarnings; }
    // The text of the warnings on the line (from 1), joined by line breaks.
    QString WarningTextAt(int line) const;

    // Puts the cursor at the line (from 1) and column and shows it.
    void GoTo(int line, int column);

    // The names offered after "[": called whenever completion opens, so that
    // the song's own {define}s are current.
    void SetChordNameSource(std::function<QStringList()> source) { mChordNames = std::move(source); }
    static QStringList DirectiveNames();

    // Opens completion for the token before the cursor, as typing "{" or
    // "[" does; false when the cursor is in neither.
    bool OpenCompletion();
    QCompleter* Completer() const { return mCompleter; }

    int LineNumberAreaWidth() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    class TLineNumbers;
    friend class TLineNumbers;
    void PaintLineNumbers(QPaintEvent* event);
    void UpdateLineNumberMargin();
    void UpdateExtraSelections();
    // The open bracket before the cursor on its line ("{" or "[") and where
    // it is, or a null character.
    QChar OpenToken(int* start) const;
    void InsertCompletion(const QString& completion);

    TLineNumbers* mLineNumbers = nullptr;
    std::vector<TEditorWarning> mWarnings;
    QCompleter* mCompleter = nullptr;
    QStringListModel* mCompletionModel = nullptr;
    QChar mCompleting;
    std::function<QStringList()> mChordNames;
};
