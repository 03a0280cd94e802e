// font.cpp — loading the system face and caching its glyphs.
#include "gpi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>

#include "drivers/driver.h"
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cstdio>
#include <map>
#include <memory>

namespace zpm {
namespace {

// Finds and opens the system face on first use, then turns characters into cached coverage masks
// and byte strings into characters that can be measured. TheFont() builds one Font, whose
// constructor runs open(); that fills the metrics and already uses glyph() to average the letter
// widths. SystemGlyph and TextAdvance go through the same glyph cache, which changes on a lookup,
// so even reading callers need the SystemLock. If the face cannot be opened, the default metrics
// stay and glyphs come out empty, with the average width as advance.
struct Font {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FontMetricsPx metrics;
    std::map<uint32_t, Glyph> glyphs;
    Glyph blank;

    Font() { open(); }
    ~Font() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }

    static std::string FindFile() {
        std::string path;
        // A private configuration, released after the lookup, so nothing of
        // fontconfig stays behind.
        if (FcConfig* cfg = FcInitLoadConfigAndFonts()) {
            FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
            FcConfigSubstitute(cfg, pat, FcMatchPattern);
            FcDefaultSubstitute(pat);
            FcResult res;
            FcPattern* match = FcFontMatch(cfg, pat, &res);
            FcChar8* file = nullptr;
            // The string belongs to match, so it is copied into path before the pattern is
            // destroyed.
            if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
                path = reinterpret_cast<const char*>(file);
            if (match) FcPatternDestroy(match);
            FcPatternDestroy(pat);
            FcConfigDestroy(cfg);
        }
        // Path is still empty both when no configuration loads and when the match names no file.
        if (path.empty()) path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        return path;
    }

    void open() {
        blank.advance = metrics.aveCharWidth;
        std::string file = FindFile();
        if (FT_Init_FreeType(&lib) == 0) {
            // The classic TrueType hinter snaps stems to whole pels, which
            // keeps small dialog text crisp.
            FT_UInt v35 = TT_INTERPRETER_VERSION_35;
            FT_Property_Set(lib, "truetype", "interpreter-version", &v35);
        }
        // The order matters: no face is opened without a library, and no size is set without a
        // face.
        if (!lib || FT_New_Face(lib, file.c_str(), 0, &face) != 0 ||
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(SystemFontPixels())) != 0) {
            std::fprintf(stderr, "zeplo: cannot load the system font \"%s\"; text is not drawn\n",
                         file.c_str());
            if (face) FT_Done_Face(face);
            face = nullptr;
            return;
        }
        const FT_Size_Metrics& m = face->size->metrics;
        // FreeType counts in 64ths of a pixel. Adding 63 before the shift rounds up, so 775 units
        // (12.1 pixels) give 13 and no partial row is lost. Its descender is negative, hence the
        // sign change on the next line.
        metrics.ascender = int((m.ascender + 63) >> 6);
        metrics.descender = int((-m.descender + 63) >> 6);
        metrics.baselineExt = metrics.ascender + metrics.descender;
        metrics.emHeight = SystemFontPixels();
        metrics.internalLeading = std::max(0, metrics.baselineExt - metrics.emHeight);
        metrics.externalLeading = std::max(0, int(m.height >> 6) - metrics.baselineExt);
        metrics.maxCharInc = int((m.max_advance + 63) >> 6);
        if (face->family_name) metrics.family = face->family_name;
        metrics.face = metrics.family;
        if (face->style_name && std::string(face->style_name) != "Book" &&
            std::string(face->style_name) != "Regular")
            metrics.face += std::string(" ") + face->style_name;
        // The average width of the lower-case letters, as dialog units expect.
        int sum = 0;
        // Uses the member, not SystemGlyph(), which would enter TheFont() again while its static
        // is still being initialised.
        for (char c = 'a'; c <= 'z'; ++c) sum += glyph(uint32_t(c)).advance;
        // Adding half of 26 rounds to the nearest pixel: a sum of 195 gives 208 / 26 = 8.
        metrics.aveCharWidth = (sum + 13) / 26;
        blank.advance = metrics.aveCharWidth;
    }

    // The reference points into the map. It survives insertions but not the clear() below, so do
    // not hold it across the lookup of another character.
    const Glyph& glyph(uint32_t code) {
        auto it = glyphs.find(code);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        if (face && FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
            FT_GlyphSlot s = face->glyph;
            // The slot is overwritten by the next load, so everything needed is copied out of it.
            const FT_Bitmap& b = s->bitmap;
            g.left = s->bitmap_left;
            g.top = s->bitmap_top;
            g.advance = int((s->advance.x + 32) >> 6);
            if (b.pixel_mode == FT_PIXEL_MODE_GRAY && b.buffer) {
                g.width = int(b.width);
                g.rows = int(b.rows);
                g.coverage.resize(size_t(g.width) * size_t(g.rows));
                // FreeType's rows lie pitch bytes apart, while coverage is packed at exactly width
                // bytes a row.
                for (int y = 0; y < g.rows; ++y)
                    for (int x = 0; x < g.width; ++x)
                        g.coverage[size_t(y) * size_t(g.width) + size_t(x)] = b.buffer[y * b.pitch + x];
            }
        } else {
            // A failed load is cached too, so it is not tried again at each use.
            g.advance = metrics.aveCharWidth;
        }
        // Bounded: a program that prints every character of Unicode should
        // not grow the cache without end.
        if (glyphs.size() > 4096) glyphs.clear();
        return glyphs.emplace(code, std::move(g)).first->second;
    }
};

Font& TheFont() {
    static Font* f = new Font;  // lives as long as the process
    return *f;
}

}  // namespace

int SystemFontPixels() {
    // Adding 48 rounds to nearest: at 144 dpi, (13 * 144 + 48) / 96 = 20.
    static const int pixels = (kSystemFontPixels * TheDriver().dpi() + 48) / 96;
    return pixels;
}

const FontMetricsPx& SystemFontMetrics() { return TheFont().metrics; }
const Glyph& SystemGlyph(uint32_t code) { return TheFont().glyph(code); }

std::vector<TextChar> DecodeText(const char* s, size_t n) {
    std::vector<TextChar> out;
    if (!s) return out;
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    size_t i = 0;
    while (i < n) {
        unsigned char c = u[i];
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
        // character.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 1 && i + size_t(len) <= n;
        uint32_t code = 0;
        if (ok) {
            // The mask keeps the lead byte's payload: for C3 A9 it leaves 3, and (3 << 6) | 0x29
            // is 0xE9.
            code = c & (0x7F >> len);
            for (int k = 1; k < len; ++k) {
                if ((u[i + size_t(k)] & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                code = (code << 6) | (u[i + size_t(k)] & 0x3F);
            }
            // Overlong forms and surrogates are not text.
            static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && (code < kMin[len] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))) ok = false;
        }
        if (len == 1) {
            out.push_back({c, 1});
            i += 1;
        } else if (ok) {
            out.push_back({code, uint32_t(len)});
            i += size_t(len);
        } else {
            // Only the lead byte is consumed, so the bytes after it are examined afresh; a cut-off
            // E2 82 becomes two characters.
            out.push_back({c, 1});
            i += 1;
        }
    }
    return out;
}

int64_t TextAdvance(const std::vector<TextChar>& text, size_t from, size_t to) {
    int64_t w = 0;
    to = std::min(to, text.size());
    for (size_t i = from; i < to; ++i) w += SystemGlyph(text[i].code).advance;
    return w;
}

}  // namespace zpm
