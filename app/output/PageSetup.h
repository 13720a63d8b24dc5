#pragma once

// The program's shared printer set-up and the page set-up dialog.
//
// Every printer dialog of the program (print jobs, print preview, page
// set-up) starts from one shared set-up: the printer, the paper and the
// orientation. The orientation follows "Songs per Page" (landscape for two
// discrete cells, portrait otherwise) until the user picks one in the page
// set-up dialog that differs from that default; from then on the picked
// orientation ("DevMode Orientation") is used for every layout.
//
// Output jobs call TPrinterSetup::Shared().ApplyTo(printer, prefs) before
// showing their print dialog; the preview does the same for its pages.
//
// The set-up is also kept as the 220-byte printer record other installations
// of the program carry in their settings (printer name, orientation, paper
// in the Windows numbering); the live set-up is Qt's.

#include <array>
#include <cstdint>
#include <string>

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include "prefs/CXPrefs.h"

class QPrinter;
class QWidget;

// The 220-byte printer record, byte for byte in the Windows layout (UTF-16
// device name, little-endian numbers). Only the fields the program uses have
// accessors.
class TDevMode
{
public:
    static constexpr std::size_t kBytes = 220;
    static constexpr std::uint32_t kFieldOrientation = 0x1; // DM_ORIENTATION
    static constexpr std::uint32_t kFieldPaperSize = 0x2;   // DM_PAPERSIZE
    static constexpr std::int16_t kPortrait = 1;
    static constexpr std::int16_t kLandscape = 2;

    // An empty record of the right size (no device).
    TDevMode();

    const std::array<std::uint8_t, kBytes>& Bytes() const { return mBytes; }
    // Exactly 220 bytes; anything else leaves the record as it was.
    bool SetBytes(const std::uint8_t* data, std::size_t size);

    std::wstring DeviceName() const;
    void SetDeviceName(std::wstring_view name); // at most 31 characters kept
    std::uint32_t Fields() const;
    std::int16_t Orientation() const;
    void SetOrientation(std::int16_t orientation); // also marks the field
    std::int16_t PaperSize() const;
    void SetPaperSize(std::int16_t paper); // also marks the field

private:
    std::uint16_t Word(std::size_t offset) const;
    void SetWord(std::size_t offset, std::uint16_t value);

    std::array<std::uint8_t, kBytes> mBytes{};
};

QPageLayout::Orientation ToQtOrientation(std::int16_t orientation);
std::int16_t FromQtOrientation(QPageLayout::Orientation orientation);

// The page set-up dialog, replaceable by tests.
class TPageSetupPrompts
{
public:
    virtual ~TPageSetupPrompts() = default;
    // Edits paper, orientation and margins of the printer; false on Cancel.
    virtual bool EditPageSetup(QWidget* parent, QPrinter& printer, const QString& caption) = 0;
};

// QPageSetupDialog.
class TQtPageSetupPrompts final : public TPageSetupPrompts
{
public:
    bool EditPageSetup(QWidget* parent, QPrinter& printer, const QString& caption) override;
};

// Margins as the page set-up dialog shows them: hundredths of a millimetre
// when "Units" is millimetres, else thousandths of an inch, truncated; and
// back to the inches the settings keep.
std::int32_t DialogMargin(float inches, bool millimetres);
float StoredMargin(std::int32_t dialogValue, bool millimetres);
// The truncated dialog value in the millimetres or inches of Qt's dialog.
double ShownMargin(float inches, bool millimetres);

class TPrinterSetup
{
public:
    // The one set-up of the process (user-interface thread only).
    static TPrinterSetup& Shared();

    TPrinterSetup();

    // The first call takes the default printer's name and paper (no printer:
    // no name, the locale's paper); later calls do nothing.
    void EnsureDefaults();
    bool DefaultsFetched() const { return mDefaultsFetched; }

    // Sets the record's orientation for the current "Songs per Page" when no
    // orientation was chosen or the layout changed since the choice: the
    // stored "DevMode Orientation" if any (which counts as chosen), else
    // landscape for two discrete cells and portrait otherwise. Returns the
    // orientation the dialogs start with.
    QPageLayout::Orientation PrepareOrientation(const TCXPrefValues& prefs);

    // Gives a printer the shared set-up (fetching the defaults first and
    // preparing the orientation): printer name, paper and orientation. The
    // printer's margins are left alone: the layout measures the settings'
    // margins from the sheet's edges.
    void ApplyTo(QPrinter& printer, const TCXPrefValues& prefs);

    // The printer as the page set-up dialog gets it: the shared set-up and
    // the settings' margins in the unit of "Units".
    void PreparePageSetup(QPrinter& printer, const TCXPrefValues& prefs);

    // The page set-up dialog on the set-up and the settings' margins; on OK
    // the set-up takes paper and orientation, a chosen orientation is stored
    // in "DevMode Orientation", the margins in inches, and the settings are
    // saved. False on Cancel (nothing changes).
    bool RunPageSetup(QWidget* parent, TCXPrefs& prefs, TPageSetupPrompts& prompts);

    // " Page Setup - %s" with the printer's name.
    static QString Caption(const QPrinter& printer);

    const TDevMode& DevMode() const { return mDevMode; }
    QString PrinterName() const { return QString::fromStdWString(mDevMode.DeviceName()); }
    const QPageSize& PageSize() const { return mPageSize; }
    bool OrientationChosen() const { return mOrientationChosen; }
    std::int32_t ChosenForSongsPerPage() const { return mChosenForSongsPerPage; }

private:
    TDevMode mDevMode;
    // The full printer name (the record keeps at most 31 characters).
    QString mPrinterName;
    QPageSize mPageSize;
    bool mOrientationChosen = false;
    std::int32_t mChosenForSongsPerPage = 0;
    bool mDefaultsFetched = false;
};

// Command 57606 on the shared set-up and the live settings.
bool RunPageSetupCommand(QWidget* parent, TPageSetupPrompts* prompts = nullptr);
