/*
 * Matches font records to font files through Fontconfig and reads their glyphs through FreeType,
 * giving callers pixel advances and outlines. A request is resolved to an opened face, which is
 * cached, and wrapped in a light font object that adds the size and any synthesised bold or slant.
 * Glyphs are kept in font units on the face, so fonts of different sizes share them. The engine
 * and its fonts also share one mutex, because looking up a character changes the state of the
 * face. Shared pointers let a font go on working after its engine is gone.
 */
#include "text/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>

#include "text/listed_face.h"
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace animotra {

// Rounds halves away from zero: -7 * 1 / 2 adds 1 to the magnitude 7, divides by 2 and gives -4.
// The product and the divisor are widened first, so negating INT_MIN cannot overflow. A result of
// -1 can be a true quotient as well as the sign of a zero divisor or an overflow.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t p = int64_t(a) * b;
    int64_t half = (c < 0 ? -int64_t(c) : int64_t(c)) / 2;
    bool neg = (p < 0) != (c < 0);
    int64_t q = ((p < 0 ? -p : p) + half) / (c < 0 ? -int64_t(c) : int64_t(c));
    if (neg) q = -q;
    if (q > INT_MAX || q < INT_MIN) return -1;
    return int(q);
}

// Needs p < end, and moves p on by one unit or by two for a surrogate pair. D83D DE00 gives
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner is returned as it
// stands, so a loop over damaged text still advances.
char32_t NextCodePoint(const char16_t*& p, const char16_t* end) {
    char16_t u = *p++;
    if (u >= 0xD800 && u < 0xDC00 && p < end && *p >= 0xDC00 && *p < 0xE000) {
        char32_t lo = *p++;
        return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (lo - 0xDC00);
    }
    return u;
}

// The width is the sum of advances already rounded to whole pixels, without kerning. It is added
// up in 64 bits and clamped at the end, so long text cannot wrap round. Null or empty text has
// width 0 but keeps the font's height.
Size GetTextExtentPoint32W(const CFont& font, const char16_t* text, int count) {
    int64_t w = 0;
    if (text && count > 0) {
        const char16_t* end = text + count;
        for (const char16_t* p = text; p < end;) w += font.Advance(NextCodePoint(p, end));
    }
    w = std::clamp<int64_t>(w, INT_MIN, INT_MAX);
    return {int(w), font.GetTextMetrics().tmHeight};
}

// Symbol fonts keep their characters at F000 to F0FF, so 0x41 becomes 0xF041 for them. For other
// fonts the mapping runs backwards and 0xF041 becomes 0x41.
char32_t MapSymbolCharacter(char32_t ch, bool fontHasSymbolCmap) {
    if (fontHasSymbolCmap) return ch < 0x100 ? (0xF000 | ch) : ch;
    if (ch >= 0xF000 && ch <= 0xF0FF) return ch - 0xF000;
    return ch;
}

namespace {

// The biggest em we lay out; a damaged record's size must not ask for more.
constexpr int kMaxEmPixels = 4096;
// A size-0 request gets 12 points.
constexpr int kDefaultEmPixels = 16;
// Slant of a synthesised oblique: the tangent of about 12 degrees.
constexpr double kObliqueShear = 0.2126;

// Owns the FreeType library; every open face keeps it alive, so faces held by fonts that
// outlive their engine are still closed before the library.
struct Library {
    // Stays null when FreeType fails to start; CreateFontIndirectA tests it before anything is
    // opened.
    FT_Library lib = nullptr;
    Library() {
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
    ~Library() {
        if (lib) FT_Done_FreeType(lib);
    }
};

// A glyph in font units: its outline (y up) and advance.
struct GlyphData {
    agg::path_storage path;
    double advance = 0;
};

// One opened font file. Outlines are read unscaled (in font units) and scaled by each font,
// so one face serves every size and no size state is shared.
class FaceFile {
public:
    // Takes over the face, which the destructor closes. Of several character maps with the same
    // encoding, the first is kept.
    FaceFile(std::shared_ptr<Library> library, FT_Face face)
        : library_(std::move(library)), face_(face) {
        upem_ = face->units_per_EM ? face->units_per_EM : 2048;
        for (int i = 0; i < face->num_charmaps; ++i) {
            FT_CharMap cm = face->charmaps[i];
            if (cm->encoding == FT_ENCODING_UNICODE && !unicode_) unicode_ = cm;
            if (cm->encoding == FT_ENCODING_MS_SYMBOL && !symbol_) symbol_ = cm;
        }
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // FreeType marks a missing OS/2 table with version 0xFFFF. The fallback descender is
        // negative below the baseline, hence the change of sign.
        if (os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
            winAscent_ = os2->usWinAscent;
            winDescent_ = os2->usWinDescent;
        } else {
            winAscent_ = face->ascender;
            winDescent_ = -face->descender;
        }
        // Keeps the cell height above zero, since CreateFontIndirectA divides by it. An em of 1000
        // units gets 800 above and 200 below the baseline.
        if (winAscent_ + winDescent_ <= 0) {
            winAscent_ = upem_ * 0.8;
            winDescent_ = upem_ * 0.2;
        }
    }
    // This body runs before library_ is released, so the face is closed while its library is still
    // alive.
    ~FaceFile() { FT_Done_Face(face_); }
    FaceFile(const FaceFile&) = delete;
    FaceFile& operator=(const FaceFile&) = delete;

    double Upem() const { return upem_; }
    double WinAscent() const { return winAscent_; }
    double WinDescent() const { return winDescent_; }
    bool HasSymbolCmap() const { return symbol_ != nullptr; }

    // Tries the symbol map first and falls back to Unicode; 0 is the font's missing-glyph index.
    // The chosen map stays selected on the face, so callers must hold the engine's lock.
    FT_UInt GlyphIndex(char32_t ch) {
        if (symbol_) {
            FT_Set_Charmap(face_, symbol_);
            if (FT_UInt g = FT_Get_Char_Index(face_, MapSymbolCharacter(ch, true))) return g;
        }
        if (!unicode_) return 0;
        FT_Set_Charmap(face_, unicode_);
        return FT_Get_Char_Index(face_, MapSymbolCharacter(ch, false));
    }

    // Caches plain and emboldened forms apart. The entry is made before loading, so a glyph that
    // fails to load stays cached as an empty path with advance 0 and is not tried again. Returned
    // references stay valid, because inserting into a std::map does not move its elements.
    const GlyphData& Glyph(FT_UInt index, bool embolden) {
        auto key = std::make_pair(index, embolden);
        auto it = glyphs_.find(key);
        if (it != glyphs_.end()) return it->second;
        GlyphData& g = glyphs_[key];
        if (FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return g;
        FT_GlyphSlot slot = face_->glyph;
        g.advance = double(slot->advance.x);
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return g;
        if (embolden) {
            // With 2048 units to the em the strength is 85 units, about 2 pixels at an em of 48.
            // The advance grows by the same amount, so thickened letters do not crowd each other.
            FT_Pos strength = FT_Pos(upem_ / 24);
            FT_Outline_EmboldenXY(&slot->outline, strength, strength);
            g.advance += double(strength);
        }
        // The slot is reused by the next load, so the outline has to be copied out now.
        Decompose(slot->outline, g.path);
        return g;
    }

private:
    // FreeType does not report the end of a contour. Each move therefore closes the contour before
    // it, and the last one is closed after the walk. The callbacks return 0 because any other
    // value would stop the decomposition.
    static void Decompose(FT_Outline& outline, agg::path_storage& path) {
        FT_Outline_Funcs funcs{};
        funcs.move_to = [](const FT_Vector* to, void* user) {
            auto* p = static_cast<agg::path_storage*>(user);
            if (p->total_vertices()) p->close_polygon();
            p->move_to(double(to->x), double(to->y));
            return 0;
        };
        funcs.line_to = [](const FT_Vector* to, void* user) {
            static_cast<agg::path_storage*>(user)->line_to(double(to->x), double(to->y));
            return 0;
        };
        funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
            static_cast<agg::path_storage*>(user)->curve3(double(c->x), double(c->y), double(to->x),
                                                          double(to->y));
            return 0;
        };
        funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to,
                            void* user) {
            static_cast<agg::path_storage*>(user)->curve4(double(c1->x), double(c1->y),
                                                          double(c2->x), double(c2->y),
                                                          double(to->x), double(to->y));
            return 0;
        };
        FT_Outline_Decompose(&outline, &funcs, &path);
        if (path.total_vertices()) path.close_polygon();
    }

    std::shared_ptr<Library> library_;
    FT_Face face_;
    double upem_ = 2048;
    double winAscent_ = 0;
    double winDescent_ = 0;
    FT_CharMap unicode_ = nullptr;
    FT_CharMap symbol_ = nullptr;
    std::map<std::pair<FT_UInt, bool>, GlyphData> glyphs_;
};

class FreeTypeFont final : public CFont {
public:
    // scale_ reads the member face_, as the parameter has been moved from by then; face_ must stay
    // declared before scale_. The height is the sum of the rounded parts, so ascent and descent
    // always add up to it: 14.8 and 3.1 give 15 + 3 = 18.
    FreeTypeFont(std::shared_ptr<FaceFile> face, std::shared_ptr<std::mutex> lock, int em,
                 bool embolden, bool oblique)
        : face_(std::move(face)),
          lock_(std::move(lock)),
          scale_(em / face_->Upem()),
          embolden_(embolden),
          oblique_(oblique) {
        metrics_.tmAscent = int(std::lround(face_->WinAscent() * scale_));
        metrics_.tmDescent = int(std::lround(face_->WinDescent() * scale_));
        metrics_.tmHeight = metrics_.tmAscent + metrics_.tmDescent;
    }

    TEXTMETRIC GetTextMetrics() const override { return metrics_; }

    // The lock covers both the advance cache and the face. An advance of 1139 units at 16 pixels
    // per 2048 units is 8.9, stored as 9.
    int Advance(char32_t ch) const override {
        std::lock_guard<std::mutex> g(*lock_);
        auto found = advances_.find(ch);
        if (found != advances_.end()) return found->second;
        const GlyphData& glyph = face_->Glyph(face_->GlyphIndex(ch), embolden_);
        int adv = int(std::lround(glyph.advance * scale_));
        advances_.emplace(ch, adv);
        return adv;
    }

    // Adds to whatever path already holds, without rounding positions to pixels. Glyph y points up
    // and canvas y down, so y is subtracted from the baseline. The slant is applied before that
    // flip: a point 1000 units up moves 212.6 units right, and points below the baseline move
    // left.
    void AppendGlyphPath(char32_t ch, double x, double baseline,
                         agg::path_storage& path) const override {
        std::lock_guard<std::mutex> g(*lock_);
        const GlyphData& glyph = face_->Glyph(face_->GlyphIndex(ch), embolden_);
        const agg::path_storage& src = glyph.path;
        double shear = oblique_ ? kObliqueShear : 0.0;
        for (unsigned i = 0; i < src.total_vertices(); ++i) {
            double vx, vy;
            unsigned cmd = src.vertex(i, &vx, &vy);
            // Curve control points count as vertices too, so they are scaled and slanted with the
            // rest.
            if (agg::is_vertex(cmd)) {
                double px = x + (vx + shear * vy) * scale_;
                double py = baseline - vy * scale_;
                path.vertices().add_vertex(px, py, cmd);
            } else {
                // Closing commands carry no position, but must be copied or the contours would be
                // left open.
                path.vertices().add_vertex(0, 0, cmd);
            }
        }
    }

private:
    std::shared_ptr<FaceFile> face_;
    std::shared_ptr<std::mutex> lock_;
    double scale_;
    bool embolden_;
    bool oblique_;
    TEXTMETRIC metrics_;
    mutable std::unordered_map<char32_t, int> advances_;
};

// Gives one language to stand for each charset, such as Lithuanian for Baltic. Null leaves the
// language out of the request.
const char* LanguageForCharset(uint8_t charset) {
    switch (charset) {
        case SHIFTJIS_CHARSET:
            return "ja";
        case HANGUL_CHARSET:
            return "ko";
        case GB2312_CHARSET:
            return "zh-cn";
        case CHINESEBIG5_CHARSET:
            return "zh-tw";
        case GREEK_CHARSET:
            return "el";
        case TURKISH_CHARSET:
            return "tr";
        case VIETNAMESE_CHARSET:
            return "vi";
        case HEBREW_CHARSET:
            return "he";
        case ARABIC_CHARSET:
            return "ar";
        case BALTIC_CHARSET:
            return "lt";
        case RUSSIAN_CHARSET:
            return "ru";
        case THAI_CHARSET:
            return "th";
        case EASTEUROPE_CHARSET:
            return "pl";
        default:
            return nullptr;
    }
}

// Face names come from records as 8-bit text; anything outside ASCII is taken as Latin-1.
std::string Latin1ToUtf8(const std::string& s) {
    std::string out;
    // The bytes must be unsigned, or those above 0x7F could turn negative and pass the ASCII test.
    // 0xE9 becomes C3 A9.
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

class FontconfigEngine final : public IFontEngine {
public:
    // With files, a private configuration that knows only those; otherwise the system's.
    explicit FontconfigEngine(const std::vector<std::filesystem::path>* files) {
        // A configuration of our own rather than the library's global one, which is never
        // freed; the toolkit keeps using that one undisturbed.
        if (files) {
            config_ = FcConfigCreate();
            for (const auto& f : *files)
                FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(f.c_str()));
        } else {
            config_ = FcInitLoadConfigAndFonts();
        }
    }
    // Fonts already handed out stay usable: they hold the face, the library and the mutex
    // themselves and do not need the configuration.
    ~FontconfigEngine() override {
        if (config_) FcConfigDestroy(config_);
    }

    FontPtr CreateFontIndirectA(const LOGFONTA& lf) override {
        std::lock_guard<std::mutex> g(*lock_);
        if (!library_->lib || !config_) return nullptr;
        bool bold = lf.lfWeight >= 600;
        bool italic = lf.lfItalic != 0;

        // Size is left out of the key, so one match serves every height. A match without a usable
        // face is remembered as well, and later requests for it return null at once.
        auto key = std::make_tuple(lf.lfFaceName, bold, italic, lf.lfCharSet);
        auto hit = matches_.find(key);
        if (hit == matches_.end()) hit = matches_.emplace(key, Match(lf, bold, italic)).first;
        const Resolved& r = hit->second;
        if (!r.face) return nullptr;

        int em;
        // A negative height is the em size itself, a positive one the whole cell from ascent to
        // descent. A height of 20 with a cell of 2300 units and an em of 2048 gives 17.8, so 18.
        // INT32_MIN is handled apart because it has no positive counterpart.
        if (lf.lfHeight < 0) {
            em = lf.lfHeight == INT32_MIN ? kMaxEmPixels : -lf.lfHeight;
        } else if (lf.lfHeight > 0) {
            double cell = r.face->WinAscent() + r.face->WinDescent();
            em = int(std::lround(double(lf.lfHeight) * r.face->Upem() / cell));
        } else {
            em = kDefaultEmPixels;
        }
        em = std::clamp(em, 1, kMaxEmPixels);
        // Bold and slant are synthesised only where the matched face lacks them, so a true bold is
        // not thickened twice.
        return std::make_shared<FreeTypeFont>(r.face, lock_, em, bold && !r.hasBold,
                                              italic && !r.hasItalic);
    }

private:
    struct Resolved {
        std::shared_ptr<FaceFile> face;
        bool hasBold = false;
        bool hasItalic = false;
    };

    // An empty name adds no family and leaves the choice to Fontconfig's rules and defaults. Both
    // substitution calls have to come before the match, as FcFontMatch expects a completed
    // pattern.
    Resolved Match(const LOGFONTA& lf, bool bold, bool italic) {
        Resolved r;
        FcPattern* pat = FcPatternCreate();
        if (!pat) return r;
        if (!lf.lfFaceName.empty()) {
            // The name as the font combo lists it, a foundry suffix and all.
            AddListedFace(pat, Latin1ToUtf8(lf.lfFaceName), config_);
        }
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        if (const char* lang = LanguageForCharset(lf.lfCharSet))
            FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
        FcConfigSubstitute(config_, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config_, pat, &result);
        FcPatternDestroy(pat);
        if (!match) return r;

        FcChar8* file = nullptr;
        // A property missing from the match keeps these values, so the face counts as regular and
        // upright.
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            // The file name belongs to match, so it is used before match is destroyed.
            r.face = OpenFace(reinterpret_cast<const char*>(file), index);
            // Semi-bold is accepted as bold, and any slant other than roman, oblique included, as
            // italic.
            r.hasBold = weight >= FC_WEIGHT_DEMIBOLD;
            r.hasItalic = slant != FC_SLANT_ROMAN;
        }
        FcPatternDestroy(match);
        return r;
    }

    // Requests under different names or styles that end at the same file and index share one face
    // and its glyph cache. Bitmap-only faces are refused, since glyphs are drawn from outlines.
    // Failures are stored as null and not opened again.
    std::shared_ptr<FaceFile> OpenFace(const std::string& file, int index) {
        auto key = std::make_pair(file, index);
        auto it = faces_.find(key);
        if (it != faces_.end()) return it->second;
        FT_Face face = nullptr;
        std::shared_ptr<FaceFile> result;
        if (FT_New_Face(library_->lib, file.c_str(), index, &face) == 0) {
            if (FT_IS_SCALABLE(face))
                result = std::make_shared<FaceFile>(library_, face);
            else
                FT_Done_Face(face);
        }
        faces_.emplace(key, result);
        return result;
    }

    FcConfig* config_ = nullptr;
    std::shared_ptr<Library> library_ = std::make_shared<Library>();
    // One lock for the engine and its fonts: FreeType faces are not safe to share across
    // threads, and the character-map switch of a lookup changes the face.
    std::shared_ptr<std::mutex> lock_ = std::make_shared<std::mutex>();
    // Entries stay for the life of the engine, so its faces remain open even when no font uses
    // them.
    std::map<std::pair<std::string, int>, std::shared_ptr<FaceFile>> faces_;
    std::map<std::tuple<std::string, bool, bool, uint8_t>, Resolved> matches_;
};

}  // namespace

// Built on the first call, which loads the system's font configuration, and then shared by all
// callers.
IFontEngine& SystemFontEngine() {
    static FontconfigEngine engine(nullptr);
    return engine;
}

// The list is read only during construction, so the caller need not keep it afterwards.
std::unique_ptr<IFontEngine> CreateFontEngineForFiles(
    const std::vector<std::filesystem::path>& files) {
    return std::make_unique<FontconfigEngine>(&files);
}

}  // namespace animotra
