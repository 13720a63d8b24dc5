/*
 * Draws a chord grid by deriving every position from the side of the square and the measured line
 * height. Prepare has to come first, since it supplies the surface and the metrics that DrawGrid
 * computes with. The preview function runs the whole sequence on a painter of its own.
 */
#include "render/GridPainter.h"

#include <algorithm>
#include <string>

void GridPainter::Prepare(TDrawingSurface& surface, TFontHandle font, COLORREF color)
{
    mSurface = &surface;
    mFont = std::move(font);
    mColor = color;
    // The switches are reset on each call, so a caller must set its own after Prepare, not before.
    centred = true;
    doReMi = false;
    showName = true;
    TFontSelection selection(surface, mFont);
    const TTextMetrics metrics = surface.TextMetrics();
    mAscent = std::int16_t(std::clamp(metrics.ascent, 0, 0x7FFF));
    mLineHeight =
        std::uint16_t(std::clamp(metrics.ascent + metrics.descent + metrics.externalLeading, 0, 0xFFFF));
}

void GridPainter::DrawGrid(const Cantabrix::TChordDef& definition, int x, int y, int w)
{
    if (!mSurface)
        return;
    TDrawingSurface& surface = *mSurface;
    const int h = mLineHeight;
    const int a = mAscent;

    TAlignSelection align(surface, kAlignBaseline | kAlignCenter);
    TFontSelection font(surface, mFont);
    surface.SetTextColor(mColor);
    const TPen previousPen = surface.SelectPen(TPen{kPenSolid, 0, mColor});

    const int n = definition.IsFourString() ? 4 : 6;
    // Three line heights are set aside for the margins, and the rest is rounded down to whole
    // string and fret steps. With w = 103, h = 10 and six strings, g is 73, gridWidth 70, s 14,
    // gridHeight 72 and fretSpacing 18.
    const int g = w - 3 * h;
    const int x0 = centred ? x + 3 * h / 2 : x;
    const int t = y + int(1.5 * h);
    const int gridWidth = g - g % (n - 1);
    const int s = gridWidth / (n - 1);
    const int gridHeight = g - g % 4;
    const int fretSpacing = gridHeight / 4;

    if (showName) {
        const std::wstring& name = doReMi ? definition.DoReMiName() : definition.Name();
        surface.TextOut(centred ? x + w / 2 : x + g / 2, y + a, name);
    }
    for (int k = 0; k < n; ++k) {
        surface.MoveTo(x0 + k * s, t);
        surface.LineTo(x0 + k * s, t + gridHeight);
    }
    for (int j = 0; j <= 4; ++j) {
        surface.MoveTo(x0, t + j * fretSpacing);
        surface.LineTo(x0 + gridWidth, t + j * fretSpacing);
    }

    const int r = gridHeight / 14;
    // Half a fret space, so odd multiples fall mid-row: with gridHeight 72, q is 9 and fret 2 is
    // centred at t + 27, between the lines at 18 and 36.
    const int q = gridHeight / 8;
    for (int k = 0; k < n; ++k) {
        const int f = definition.Fret(k);
        const int c = x0 + k * s;
        const int left = c - r;
        const int right = left + 2 * r;
        if (f == Cantabrix::kFretOpen) {
            surface.Ellipse(left, t - q - r, right, t - q - r + 2 * r, false);
        } else if (f == Cantabrix::kFretMuted) {
            surface.MoveTo(left, t - q - r);
            surface.LineTo(right, t - q + r);
            surface.MoveTo(right, t - q - r);
            surface.LineTo(left, t - q + r);
        } else if (f != Cantabrix::kFretAbsent) {
            // A string the instrument lacks ("u") would otherwise get a dot
            // in row 14, far below the grid.
            surface.Ellipse(left, t + (2 * f - 1) * q - r, right, t + (2 * f - 1) * q + r, true);
        }
        // Finger 0 means no number. Adding 48 gives one character, so only 1 to 9 come out as
        // digits.
        if (const int finger = definition.Finger(k); finger != 0) {
            const wchar_t digit[2] = {wchar_t(48 + finger), 0};
            surface.TextOut(c, t + gridHeight + h, digit);
        }
    }

    if (definition.BaseFret() > 1) {
        // Right alignment makes the number end left of the first string. It is set only now
        // because the name and finger numbers need centring.
        surface.SetTextAlign(kAlignBaseline | kAlignRight);
        surface.TextOut(x0 - gridWidth / 5, t + a, std::to_wstring(definition.BaseFret()));
    }
    surface.SelectPen(previousPen);
}

void DrawGridPreview(TDrawingSurface& surface, const RECT& client, COLORREF background,
                     const Cantabrix::TChordDef* definition, const LOGFONTW& gridLogFont)
{
    surface.FillRectAlpha(client.left, client.top, client.right, client.bottom, background, 255);
    if (!definition)
        return;
    LOGFONTW record = gridLogFont;
    // The height is in tenths of a point, and changing a copy leaves the caller's record alone.
    record.lfHeight = 90;
    GridPainter painter;
    painter.Prepare(surface, surface.CreatePointFont(record), 0);
    painter.showName = false;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int side = std::min(width, height);
    if (side <= 0)
        return;
    // Half the spare room goes on each side: a 200 by 120 client gives side 120, shifted 40 right
    // and 0 down.
    painter.DrawGrid(*definition, client.left + (width - side) / 2, client.top + (height - side) / 2, side);
}
