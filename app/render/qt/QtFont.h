#pragma once

// Font records as Qt fonts and back. The face, weight and style travel the
// same way everywhere; the size does not (a device size in pixels on a
// drawing surface, an em in pixels for measuring, points in a font chooser),
// so each caller sets it.

#include <QFont>

#include "platform/WinTypes.h"

// Face, weight, italic, underline and strike-out of the record; the size is
// left at Qt's default.
QFont QFontOfRecord(const LOGFONTW& record);

// Face, size in tenths of a point, weight and style of the font.
void StoreQFontInRecord(const QFont& font, LOGFONTW& record);
