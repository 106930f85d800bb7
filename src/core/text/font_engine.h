// The font engine the text layout and the text painter talk to: a font is asked for its
// metrics, the whole-pixel advance of a character and the outline of a glyph. The system
// engine resolves faces through fontconfig and reads outlines with FreeType; tests give the
// layout a fake font with fixed advances so its arithmetic can be checked to the pixel.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "agg_path_storage.h"
#include "raster/geometry.h"

namespace animotra {

constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;

constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t SYMBOL_CHARSET = 2;
constexpr uint8_t SHIFTJIS_CHARSET = 128;
constexpr uint8_t HANGUL_CHARSET = 129;
constexpr uint8_t GB2312_CHARSET = 134;
constexpr uint8_t CHINESEBIG5_CHARSET = 136;
constexpr uint8_t GREEK_CHARSET = 161;
constexpr uint8_t TURKISH_CHARSET = 162;
constexpr uint8_t VIETNAMESE_CHARSET = 163;
constexpr uint8_t HEBREW_CHARSET = 177;
constexpr uint8_t ARABIC_CHARSET = 178;
constexpr uint8_t BALTIC_CHARSET = 186;
constexpr uint8_t RUSSIAN_CHARSET = 204;
constexpr uint8_t THAI_CHARSET = 222;
constexpr uint8_t EASTEUROPE_CHARSET = 238;

constexpr uint8_t ANTIALIASED_QUALITY = 4;

// Text is laid out as on a screen of this many dots per inch.
constexpr int kScreenDpi = 96;

// What a font is asked for. A negative height is the em size in pixels, a positive one the
// cell height (ascent + descent), 0 the default size.
struct LOGFONTA {
    int32_t lfHeight = 0;
    int32_t lfWeight = FW_NORMAL;
    uint8_t lfItalic = 0;
    uint8_t lfCharSet = DEFAULT_CHARSET;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    std::string lfFaceName;
};

struct TEXTMETRIC {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
};

class CFont {
public:
    virtual ~CFont() = default;
    virtual TEXTMETRIC GetTextMetrics() const = 0;
    // Whole-pixel advance of one character.
    virtual int Advance(char32_t ch) const = 0;
    // Appends the glyph of ch with its origin at (x, baseline), y growing downwards, in pixels.
    // Contours are closed; curves stay curves (flatten with agg::conv_curve after any
    // transform, so the flattening is fine enough at the final size).
    virtual void AppendGlyphPath(char32_t ch, double x, double baseline,
                                 agg::path_storage& path) const = 0;
};
using FontPtr = std::shared_ptr<const CFont>;

class IFontEngine {
public:
    virtual ~IFontEngine() = default;
    // Null when no font can be had.
    virtual FontPtr CreateFontIndirectA(const LOGFONTA& lf) = 0;
};

// The engine over the fonts installed on the system.
IFontEngine& SystemFontEngine();

// An engine that sees only the given font files (tests pin a face with it).
std::unique_ptr<IFontEngine> CreateFontEngineForFiles(
    const std::vector<std::filesystem::path>& files);

// a * b / c rounded half away from zero, in 64 bits; -1 when c is 0.
int MulDiv(int a, int b, int c);

// Decodes one character of UTF-16 at p (a lone surrogate stands for itself) and moves p on.
char32_t NextCodePoint(const char16_t*& p, const char16_t* end);

// Width (the sum of the advances) and height (the font's cell height) of count UTF-16 units.
Size GetTextExtentPoint32W(const CFont& font, const char16_t* text, int count);

// Symbol-font characters are stored as 0xF000 | code. A font with a symbol character map
// finds them there; any other font shows code itself (U+F0xx becomes U+00xx). The symbol
// picker and the text painter both go through this rule.
char32_t MapSymbolCharacter(char32_t ch, bool fontHasSymbolCmap);

}  // namespace animotra
