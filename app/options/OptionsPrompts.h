#pragma once
// Every question the options sheet and its pages ask the user goes through
// this interface: warnings, the colour, folder and file choosers, and the
// smaller dialogs the pages open. The program uses TQtOptionsPrompts; tests
// answer with their own implementation.

#include "platform/WinTypes.h"
#include "prefs/CXPrefs.h"

#include <QColor>
#include <QString>

#include <optional>
#include <string>

class QWidget;

// What the fonts dialog is opened with, and what it hands back on OK.
struct TFontsRequest
{
    QString caption;
    QString copyLabel;
    const LOGFONTW* copySources = nullptr; // nine fonts of the other set, or none
    std::optional<COLORREF> background;    // none: the dialog's default
    LOGFONTW fonts[kFontCount] = {};
    COLORREF colors[kFontCount] = {};
};

class TOptionsPrompts
{
public:
    virtual ~TOptionsPrompts() = default;

    // A warning box with one OK button.
    virtual void Warning(QWidget* parent, const QString& text) = 0;
    virtual std::optional<COLORREF> ChooseColor(QWidget* parent, COLORREF initial) = 0;
    virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& title,
                                                const QString& start) = 0;
    // `filter` in the "Name|*.x||" form of the string table.
    virtual std::optional<QString> ChooseFile(QWidget* parent, const QString& filter) = 0;
    // A program to start (the song editor): the programs of a folder, or
    // all its files; starts in the folder of `current` when it has one.
    virtual std::optional<QString> ChooseProgram(QWidget* parent, const QString& current) = 0;
    // The key and value editor; true on OK with the edited pair.
    virtual bool EditKeyValue(QWidget* parent, std::wstring& key, std::wstring& value, bool keyEditable) = 0;
    // The fonts dialog; true on OK with the request's fonts and colours edited.
    virtual bool EditFonts(QWidget* parent, TFontsRequest& request) = 0;
    virtual void EditCustomChords(QWidget* parent, bool ukulele) = 0;
    // A help topic such as "options_general.htm".
    virtual void ShowHelpTopic(QWidget* parent, const QString& topic) = 0;
    // A built-in document (4202: the formatting codes).
    virtual void ShowHelpDocument(QWidget* parent, int document) = 0;
};

// The real dialogs.
class TQtOptionsPrompts : public TOptionsPrompts
{
public:
    void Warning(QWidget* parent, const QString& text) override;
    std::optional<COLORREF> ChooseColor(QWidget* parent, COLORREF initial) override;
    std::optional<QString> ChooseFolder(QWidget* parent, const QString& title, const QString& start) override;
    std::optional<QString> ChooseFile(QWidget* parent, const QString& filter) override;
    std::optional<QString> ChooseProgram(QWidget* parent, const QString& current) override;
    bool EditKeyValue(QWidget* parent, std::wstring& key, std::wstring& value, bool keyEditable) override;
    bool EditFonts(QWidget* parent, TFontsRequest& request) override;
    void EditCustomChords(QWidget* parent, bool ukulele) override;
    void ShowHelpTopic(QWidget* parent, const QString& topic) override;
    void ShowHelpDocument(QWidget* parent, int document) override;
};

QColor ColorFromColorref(COLORREF color);
COLORREF ColorrefFromColor(const QColor& color);
