/*
 * Keeps the printer, paper and orientation of the session and applies them to a QPrinter, for
 * print jobs and for the Page Setup dialog alike. Printer name and paper are held twice, as Qt
 * values and in the byte record TDevMode, and have to be changed together; the orientation lives
 * in the record. PrepareOrientation fetches the defaults on first use and settles the orientation,
 * ApplyTo hands everything to a printer, and RunPageSetup lets the dialog edit such a printer and
 * reads the answer back into the set-up and the saved settings.
 */
#include "output/PageSetup.h"

#include <cmath>

#include <QMarginsF>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "render/qt/PrintSongbook.h"

namespace {

// Offsets in the printer record.
constexpr std::size_t kDeviceNameOffset = 0;
// Counted in units of two bytes: the name fills bytes 0 to 63, and the next field starts at 64.
constexpr std::size_t kDeviceNameUnits = 32;
constexpr std::size_t kSpecVersionOffset = 64;
constexpr std::size_t kSizeOffset = 68;
constexpr std::size_t kFieldsOffset = 72;
constexpr std::size_t kOrientationOffset = 76;
constexpr std::size_t kPaperSizeOffset = 78;
constexpr std::uint16_t kSpecVersion = 0x0401;

// Hundredths of a millimetre or thousandths of an inch per inch.
float MarginFactor(bool millimetres)
{
    return millimetres ? 2540.0f : 1000.0f;
}

// Only 2 songs per page imply landscape; other counts give portrait.
QPageLayout::Orientation DefaultFor(std::int32_t songsPerPage)
{
    return songsPerPage == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

// --- Printer record ---

TDevMode::TDevMode()
{
    SetWord(kSpecVersionOffset, kSpecVersion);
    SetWord(kSizeOffset, std::uint16_t(kBytes));
}

bool TDevMode::SetBytes(const std::uint8_t* data, std::size_t size)
{
    // A block of any other length is refused whole and the present record stays. An accepted one
    // replaces everything, including the version and size words set by the constructor.
    if (!data || size != kBytes)
        return false;
    std::copy(data, data + size, mBytes.begin());
    return true;
}

std::uint16_t TDevMode::Word(std::size_t offset) const
{
    // The low byte comes first whatever the machine's own order: bytes 34 12 (hex) read as 0x1234.
    // Both offset and offset + 1 must lie inside the record.
    return std::uint16_t(mBytes[offset] | (mBytes[offset + 1] << 8));
}

void TDevMode::SetWord(std::size_t offset, std::uint16_t value)
{
    mBytes[offset] = std::uint8_t(value & 0xFF);
    mBytes[offset + 1] = std::uint8_t(value >> 8);
}

std::wstring TDevMode::DeviceName() const
{
    std::u16string units;
    // Ends at the first zero unit or after 32, so a name that fills the field without a terminator
    // is read too.
    for (std::size_t i = 0; i < kDeviceNameUnits; ++i) {
        const std::uint16_t unit = Word(kDeviceNameOffset + 2 * i);
        if (unit == 0)
            break;
        units.push_back(char16_t(unit));
    }
    // Goes through QString because wchar_t is 16 bits wide on some platforms and 32 on others.
    return QString::fromStdU16String(units).toStdWString();
}

void TDevMode::SetDeviceName(std::wstring_view name)
{
    QString text = QString::fromWCharArray(name.data(), qsizetype(name.size()));
    // 31 units and the terminator; a surrogate pair is never cut in half.
    if (text.size() > qsizetype(kDeviceNameUnits - 1)) {
        // A name of 40 units keeps 31, or 30 if the 31st is the first half of a pair.
        qsizetype keep = kDeviceNameUnits - 1;
        if (text.at(keep - 1).isHighSurrogate())
            --keep;
        text.truncate(keep);
    }
    // Writes the whole field, so nothing of a longer earlier name remains behind the new one and
    // the terminator is in place.
    for (std::size_t i = 0; i < kDeviceNameUnits; ++i)
        SetWord(kDeviceNameOffset + 2 * i,
                i < std::size_t(text.size()) ? text.at(qsizetype(i)).unicode() : 0);
}

std::uint32_t TDevMode::Fields() const
{
    return std::uint32_t(Word(kFieldsOffset)) | (std::uint32_t(Word(kFieldsOffset + 2)) << 16);
}

std::int16_t TDevMode::Orientation() const
{
    return std::int16_t(Word(kOrientationOffset));
}

void TDevMode::SetOrientation(std::int16_t orientation)
{
    SetWord(kOrientationOffset, std::uint16_t(orientation));
    // The bit marks the orientation as filled in; the bits of other fields are kept. The 32-bit
    // value is written back as two words, the low one first, as Fields reads it.
    const std::uint32_t fields = Fields() | kFieldOrientation;
    SetWord(kFieldsOffset, std::uint16_t(fields & 0xFFFF));
    SetWord(kFieldsOffset + 2, std::uint16_t(fields >> 16));
}

std::int16_t TDevMode::PaperSize() const
{
    return std::int16_t(Word(kPaperSizeOffset));
}

void TDevMode::SetPaperSize(std::int16_t paper)
{
    SetWord(kPaperSizeOffset, std::uint16_t(paper));
    const std::uint32_t fields = Fields() | kFieldPaperSize;
    SetWord(kFieldsOffset, std::uint16_t(fields & 0xFFFF));
    SetWord(kFieldsOffset + 2, std::uint16_t(fields >> 16));
}

QPageLayout::Orientation ToQtOrientation(std::int16_t orientation)
{
    // Any value other than kLandscape, 0 included, counts as portrait.
    return orientation == TDevMode::kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

std::int16_t FromQtOrientation(QPageLayout::Orientation orientation)
{
    return orientation == QPageLayout::Landscape ? TDevMode::kLandscape : TDevMode::kPortrait;
}

// --- Margins ---

std::int32_t DialogMargin(float inches, bool millimetres)
{
    // The fraction is cut off, not rounded: 0.5 inch gives 1270 or 500, and 0.33 inch gives 838
    // hundredths of a millimetre from 838.2.
    return std::int32_t(inches * MarginFactor(millimetres));
}

float StoredMargin(std::int32_t dialogValue, bool millimetres)
{
    return float(dialogValue) / MarginFactor(millimetres);
}

// Passes through the whole dialog units first, so 0.33 inch is shown as 8.38 mm and not as 8.382.
double ShownMargin(float inches, bool millimetres)
{
    // The dialog's own units (hundredths of a millimetre, thousandths of an
    // inch) in the millimetres or inches Qt's dialog shows.
    return DialogMargin(inches, millimetres) / (millimetres ? 100.0 : 1000.0);
}

// --- Dialog ---

bool TQtPageSetupPrompts::EditPageSetup(QWidget* parent, QPrinter& printer, const QString& caption)
{
    QPageSetupDialog dialog(&printer, parent);
    dialog.setWindowTitle(caption);
    // The dialog writes the choices into the printer itself, where RunPageSetup picks them up.
    return dialog.exec() == QDialog::Accepted;
}

// --- Shared set-up ---

TPrinterSetup& TPrinterSetup::Shared()
{
    // One set-up for the whole process, made at the first call, so print jobs find what Page Setup
    // chose.
    static TPrinterSetup setup;
    return setup;
}

TPrinterSetup::TPrinterSetup() = default;

void TPrinterSetup::EnsureDefaults()
{
    // Done once: a default printer changed in the system later is not picked up.
    if (mDefaultsFetched)
        return;
    mDefaultsFetched = true;
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    // The locale's paper stays when there is no default printer or it names no valid paper.
    QPageSize paper(LocalePaper());
    if (!printer.isNull()) {
        mPrinterName = printer.printerName();
        mDevMode.SetDeviceName(mPrinterName.toStdWString());
        const QPageSize printerPaper = printer.defaultPageSize();
        if (printerPaper.isValid())
            paper = printerPaper;
    }
    mPageSize = paper;
    mDevMode.SetPaperSize(std::int16_t(paper.windowsId()));
    mDevMode.SetOrientation(TDevMode::kPortrait);
}

QPageLayout::Orientation TPrinterSetup::PrepareOrientation(const TCXPrefValues& prefs)
{
    EnsureDefaults();
    // Without a printer the set-up still describes the PDF pages, so the
    // rule applies whether or not the record names a device.
    if (!mOrientationChosen || prefs.songsPerPage != mChosenForSongsPerPage) {
        // Reached while nothing has been chosen, or when the songs per page differ from those the
        // choice was made for. A saved orientation then wins over the implied one: with 2 songs
        // per page and portrait saved, the page is portrait; with 0 saved it is landscape.
        if (prefs.devModeOrientation != 0) {
            mDevMode.SetOrientation(std::int16_t(prefs.devModeOrientation));
            mOrientationChosen = true;
        } else {
            mDevMode.SetOrientation(FromQtOrientation(DefaultFor(prefs.songsPerPage)));
        }
    }
    return ToQtOrientation(mDevMode.Orientation());
}

void TPrinterSetup::ApplyTo(QPrinter& printer, const TCXPrefValues& prefs)
{
    const QPageLayout::Orientation orientation = PrepareOrientation(prefs);
    // The remembered device is named only to a native printer; one that writes PDF is left as it
    // is.
    if (!mPrinterName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(mPrinterName);
    printer.setPageSize(mPageSize);
    printer.setPageOrientation(orientation);
}

QString TPrinterSetup::Caption(const QPrinter& printer)
{
    QString name = printer.printerName();
    if (name.isEmpty() || printer.outputFormat() == QPrinter::PdfFormat)
        name = QStringLiteral("Print to File (PDF)");
    return QStringLiteral(" Page Setup - %1").arg(name);
}

void TPrinterSetup::PreparePageSetup(QPrinter& printer, const TCXPrefValues& prefs)
{
    ApplyTo(printer, prefs);
    const bool millimetres = prefs.units;
    // Read after ApplyTo, so paper and orientation carry over and only the margins and their unit
    // are replaced. The same flag must pick the unit and the margin values, or the numbers would
    // be read in the wrong measure.
    const QPageLayout given = printer.pageLayout();
    const QPageLayout layout(given.pageSize(), given.orientation(),
                             QMarginsF(ShownMargin(prefs.marginLeftInches, millimetres),
                                       ShownMargin(prefs.marginTopInches, millimetres),
                                       ShownMargin(prefs.marginRightInches, millimetres),
                                       ShownMargin(prefs.marginBottomInches, millimetres)),
                             millimetres ? QPageLayout::Millimeter : QPageLayout::Inch);
    printer.setPageLayout(layout);
}

bool TPrinterSetup::RunPageSetup(QWidget* parent, TCXPrefs& prefs, TPageSetupPrompts& prompts)
{
    // One snapshot serves the whole run, so the unit used to fill the dialog is also the one used
    // to read it.
    const TCXPrefValues values = prefs.Snapshot();
    QPrinter printer(QPrinter::HighResolution);
    PreparePageSetup(printer, values);
    const bool millimetres = values.units;
    const QPageLayout::Unit unit = millimetres ? QPageLayout::Millimeter : QPageLayout::Inch;
    // Dialog units in one millimetre or inch, the reverse of the division in ShownMargin.
    const double perUnit = millimetres ? 100.0 : 1000.0;

    // On a refusal nothing from the dialog is taken over or saved.
    if (!prompts.EditPageSetup(parent, printer, Caption(printer)))
        return false;

    const QPageLayout chosen = printer.pageLayout();
    // A PDF choice leaves the remembered printer as it was.
    if (!printer.printerName().isEmpty() && printer.outputFormat() == QPrinter::NativeFormat) {
        mPrinterName = printer.printerName();
        mDevMode.SetDeviceName(mPrinterName.toStdWString());
    }
    if (chosen.pageSize().isValid()) {
        mPageSize = chosen.pageSize();
        mDevMode.SetPaperSize(std::int16_t(mPageSize.windowsId()));
    }
    const std::int16_t orientation = FromQtOrientation(chosen.orientation());
    mDevMode.SetOrientation(orientation);
    // An orientation counts as chosen once it departs from the implied one, and stays so. With 2
    // songs per page, accepting landscape in a fresh set-up chooses nothing, while portrait does.
    mOrientationChosen = chosen.orientation() != DefaultFor(values.songsPerPage) || mOrientationChosen;
    mChosenForSongsPerPage = values.songsPerPage;

    // Asked for in the unit of the settings, whatever unit the dialog left the layout in.
    const QMarginsF margins = chosen.margins(unit);
    auto stored = [&](double value) {
        // Rounded, because a product such as 12.7 times 100 may fall just below 1270 and would
        // lose a unit if cut off; 1270 is then stored as 0.5 inch.
        return StoredMargin(std::int32_t(std::lround(value * perUnit)), millimetres);
    };
    auto lock = prefs.Lock();
    // An orientation that is merely implied is not saved, so the songs per page can go on deciding
    // it.
    if (mOrientationChosen)
        prefs.devModeOrientation = orientation;
    prefs.marginLeftInches = stored(margins.left());
    prefs.marginTopInches = stored(margins.top());
    prefs.marginRightInches = stored(margins.right());
    prefs.marginBottomInches = stored(margins.bottom());
    prefs.Save();
    return true;
}

bool RunPageSetupCommand(QWidget* parent, TPageSetupPrompts* prompts)
{
    // Lives to the end of the call, so the reference passed on below stays valid when the caller
    // gives no prompts of its own.
    TQtPageSetupPrompts qtPrompts;
    return TPrinterSetup::Shared().RunPageSetup(parent, TSingleton<TCXPrefs>::Instance(),
                                                prompts ? *prompts : qtPrompts);
}
