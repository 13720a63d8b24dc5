#include "export/FreeTypeTextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "export/AdvanceCache.h"
#include "platform/Codepage.h"

namespace {

// The em in pixels the fonts are measured at (see TextMeasurer.h).
int PixelSize(const LOGFONTW& record)
{
    const int height = record.lfHeight;
    return height == 0 ? 120 : std::max(1, std::abs(height));
}

} // namespace

// FreeType and the faces opened so far, shared by the two fonts of a
// document (the Normal and Chord fonts often fall back to the same faces).
struct TFreeTypeTextMeasurer::TLibrary
{
    TLibrary()
    {
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    }
    ~TLibrary()
    {
        for (auto& [key, face] : faces)
            if (face)
                FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;

    // The face of a font file at an em of `pixels`; nullptr when FreeType
    // cannot read it. A face is opened once for each size it is used at.
    FT_Face Face(const std::string& file, int index, int pixels)
    {
        auto [place, added] = faces.try_emplace(std::make_tuple(file, index, pixels), nullptr);
        if (added && library) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, file.c_str(), index, &face) == 0) {
                // The size Qt gives its fonts: the em in 26.6 at 72 dpi.
                if (FT_Set_Char_Size(face, pixels * 64, pixels * 64, 0, 0) == 0)
                    place->second = face;
                else
                    FT_Done_Face(face);
            }
        }
        return place->second;
    }

    FT_Library library = nullptr;
    std::map<std::tuple<std::string, int, int>, FT_Face> faces;
};

struct TFreeTypeTextMeasurer::TFontCache
{
    TFontCache(std::shared_ptr<TLibrary> shared, const LOGFONTW& record)
        : library(std::move(shared)), pixels(PixelSize(record))
    {
        FcPattern* pattern = FcPatternCreate();
        if (!pattern)
            return;
        const std::wstring face = FaceName(record);
        if (!face.empty()) {
            const std::string family = EncodeUtf8(face);
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        }
        const int weight = record.lfWeight > 0 ? std::clamp(int(record.lfWeight), 1, 1000) : 400;
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
        FcPatternAddInteger(pattern, FC_SLANT, record.lfItalic != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultMatch;
        // Every font in fontconfig's order of preference: the first is the
        // face itself, the rest are where a missing character is looked for.
        FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
        if (!set)
            return;
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            int index = 0;
            FcCharSet* characters = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &characters);
            fonts.push_back({reinterpret_cast<const char*>(file), index,
                             characters ? FcCharSetCopy(characters) : nullptr});
        }
        FcFontSetDestroy(set);
    }
    ~TFontCache()
    {
        for (const TFont& font : fonts)
            if (font.characters)
                FcCharSetDestroy(font.characters);
    }
    TFontCache(const TFontCache&) = delete;
    TFontCache& operator=(const TFontCache&) = delete;

    int Advance(wchar_t c)
    {
        return advances.Advance(c, [this](wchar_t uncached) { return Measure(uncached); });
    }

    // In sixteenths of a pixel, rounded as the sum of advances is
    // rounded for a text of one character.
    int Measure(wchar_t c)
    {
        // What the text layout does with these before any font is asked: a
        // tab reaches the first tab stop (80 pixels), line and paragraph
        // breaks and the soft hyphen take no room.
        switch (c) {
        case L'\t':
            return 80 * 16;
        case L'\n':
        case L'\f':
        case L'\r':
        case L'\u009C':
        case L'\u00AD':
            return 0;
        default:
            break;
        }
        const FcChar32 point = static_cast<FcChar32>(c);
        for (const TFont& font : fonts) {
            if (!font.characters || !FcCharSetHasChar(font.characters, point))
                continue;
            FT_Face face = library->Face(font.file, font.index, pixels);
            if (!face)
                continue;
            const FT_UInt glyph = FT_Get_Char_Index(face, point);
            if (glyph != 0)
                return GlyphAdvance(face, glyph);
        }
        // No font has it: the face's own "missing character" glyph.
        if (!fonts.empty())
            if (FT_Face face = library->Face(fonts.front().file, fonts.front().index, pixels))
                return GlyphAdvance(face, 0);
        return 0;
    }

    // The unhinted advance, which FreeType gives in 16.16 pixels; cut to
    // 26.6 as the text layout keeps it.
    static int GlyphAdvance(FT_Face face, FT_UInt glyph)
    {
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return 0;
        const long advance = face->glyph->linearHoriAdvance >> 10;
        return static_cast<int>(std::lround(static_cast<double>(advance) / 64.0 * 16.0));
    }

    struct TFont
    {
        std::string file;
        int index;
        FcCharSet* characters;
    };

    std::shared_ptr<TLibrary> library;
    int pixels;
    std::vector<TFont> fonts;
    TAdvanceCache advances;
};

TFreeTypeTextMeasurer::TFreeTypeTextMeasurer(const LOGFONTW& normal, const LOGFONTW& chord)
    : mLibrary(std::make_shared<TLibrary>())
{
    mFonts[0] = std::make_unique<TFontCache>(mLibrary, normal);
    mFonts[1] = std::make_unique<TFontCache>(mLibrary, chord);
}

TFreeTypeTextMeasurer::~TFreeTypeTextMeasurer() = default;

bool TFreeTypeTextMeasurer::Ready() const
{
    return mLibrary->library && !mFonts[0]->fonts.empty() && !mFonts[1]->fonts.empty();
}

int TFreeTypeTextMeasurer::TextWidth(TMeasureFont font, std::wstring_view text)
{
    TFontCache& cache = *mFonts[font == TMeasureFont::kNormal ? 0 : 1];
    int width = 0;
    for (const wchar_t c : text)
        width += cache.Advance(c);
    return width;
}
