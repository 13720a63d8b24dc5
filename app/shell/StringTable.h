#pragma once

// The program's string table: every user-visible text that has a number,
// looked up by that number. Texts are kept exactly as the program has always
// shown them; "%1", "%1!d!" and "%2" are placeholders.

#include <QString>
#include <QStringList>

// The text of a string-table entry; empty for an unknown number.
QString CxString(int id);

// The entry with its placeholders filled: "%1" or "%1!d!" (and "%2", ...)
// become the arguments in order.
QString CxFormat(int id, const QStringList& args);
QString CxFormat(int id, const QString& arg1);
QString CxFormat(int id, long long number);

// Fills the placeholders of any text the same way.
QString CxFillPlaceholders(const QString& text, const QStringList& args);

// Numbers of entries that are not this program's own but come from the
// framework's table.
namespace CxStr {
inline constexpr int kAppName = 57344;             // "Cantabrix"
inline constexpr int kInternalError = 61704;       // "Internal application error."
inline constexpr int kEnterInteger = 61712;        // "Enter an integer."
inline constexpr int kEnterNumber = 61713;         // "Enter a number."
inline constexpr int kEnterIntegerBetween = 61714; // "Enter an integer between %1 and %2."
inline constexpr int kEnterNumberBetween = 61715;  // "Enter a number between %1 and %2."
inline constexpr int kEnterByte = 61718;           // "Enter an integer between 0 and 255."
} // namespace CxStr
