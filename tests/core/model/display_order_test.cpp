// Right-to-left text: the order it is shown in, as the reference implementation's own command
// line tool shows it, and text objects drawn in that order.
#include "model/display_order.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "../text/png_out.h"
#include "base/byte_stream.h"
#include "model/text_shape.h"

namespace animotra {
namespace {

// Encodes by hand what NextCodePoint reads; that call also moves p on, which is what ends the
// loop. U+05E9 takes the two-byte branch: 0x5E9 >> 6 is 0x17, giving D7, and the low six bits are
// 0x29, giving A9.
std::string ToUtf8(std::u16string_view text) {
    std::string out;
    const char16_t* p = text.data();
    const char16_t* end = p + text.size();
    while (p < end) {
        char32_t c = NextCodePoint(p, end);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The visual string of the command-line tool for one logical line (its filler for a ligated
// letter left out, as the layout leaves it out).
std::string ToolVisual(std::u16string_view logical) {
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's input.
    const std::filesystem::path in = std::filesystem::temp_directory_path() /
                                     ("animotra_bidi_" + std::to_string(::getpid()) + ".txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool opens it.
    std::ofstream(in) << ToUtf8(logical) << "\n";
    const std::string command =
        "/usr/bin/fribidi --nopad --nobreak --charset UTF-8 '" + in.string() + "'";
    std::string out;
    // If the pipe cannot be opened, out stays empty and the caller's comparison fails.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
        ::pclose(pipe);
    }
    std::filesystem::remove(in);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    // The three bytes are U+FEFF in UTF-8. They are erased wherever they stand, as the filler can
    // fall inside the line.
    const std::string filler = "\xEF\xBB\xBF";
    for (size_t at; (at = out.find(filler)) != std::string::npos;) out.erase(at, filler.size());
    return out;
}

TEST(DisplayOrder, MatchesTheReferenceToolLineByLine) {
    // Trailing spaces are trimmed from the tool's output but not from ours, so a new case must not
    // end in a space once it is in display order.
    struct Case {
        const char* what;
        std::u16string logical;
        // Direction of the whole line, which follows its first strong letter: "say" makes the line
        // left to right although a Hebrew word comes later.
        bool rightToLeft;
    } cases[] = {
        {"hebrew", u"\u05E9\u05DC\u05D5\u05DD", true},
        {"arabic", u"\u0645\u0631\u062D\u0628\u0627", true},
        {"hebrew with digits", u"\u05E9\u05E0\u05D4 2026 \u05D8\u05D5\u05D1\u05D4", true},
        {"hebrew with an english word", u"\u05D0\u05E0\u05D9 love \u05D0\u05D5\u05EA\u05DA", true},
        {"english with a hebrew word", u"say \u05E9\u05DC\u05D5\u05DD now", false},
        {"brackets mirror", u"\u05D0(\u05D1)", true},
        {"english", u"Plain (text) 123", false},
    };
    // The comparison needs the tool installed; without it the test stops here with one clear
    // failure.
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/fribidi"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DisplayText shown = ToDisplayOrder(c.logical);
        EXPECT_EQ(ToUtf8(shown.text), ToolVisual(c.logical));
        EXPECT_EQ(shown.rightToLeft, c.rightToLeft);
        // The maps are inverse permutations of the units.
        ASSERT_EQ(shown.visualToLogical.size(), shown.text.size());
        // For the four-letter Hebrew word, visual unit 0 comes from logical unit 3, so
        // logicalToVisual[3] must be 0. The size check above keeps this indexing in range.
        for (size_t v = 0; v < shown.text.size(); ++v)
            EXPECT_EQ(shown.logicalToVisual[size_t(shown.visualToLogical[v])], int(v));
    }
    EXPECT_EQ(ToDisplayOrder(u"Plain (text) 123").text, u"Plain (text) 123");
    // NeedsDisplayOrder tells the two situations apart: plain Latin text with brackets and digits
    // needs no reordering, while a single Hebrew letter is enough to need it.
    EXPECT_FALSE(NeedsDisplayOrder(u"Plain (text) 123"));
    EXPECT_TRUE(NeedsDisplayOrder(u"x \u05D0"));
}

// One face and size for the runs built here, so that pictures and widths from separate shapes can
// be compared. lineEnd marks the run as the last of its line.
CTextRun StyledRun(std::u16string_view text, bool bold = false, bool lineEnd = false) {
    CTextRun r;
    r.m_strFace = "DejaVu Sans";
    r.m_nSize = 480;
    r.m_bBold = bold;
    r.m_bLineEnd = lineEnd;
    r.SetText(text);
    return r;
}

TEST(DisplayOrder, LeftToRightRunsAreTheSourceItself) {
    CTextRunArray runs;
    runs.push_back(StyledRun(u"Left", false, true));
    runs.push_back(StyledRun(u"to right 12"));
    std::vector<FontPtr> fonts(2);
    const CDisplayRuns display(runs, fonts);
    // Compares addresses, not contents: with nothing to reorder, Runs() hands back the source
    // array itself. The source must therefore outlive the CDisplayRuns.
    EXPECT_EQ(&display.Runs(), &runs);
}

TEST(DisplayOrder, APieceKeepsTheStyleOfTheRunItCameFrom) {
    // Logical: bold "AB" then plain Hebrew alef-bet; the paragraph is left to right, so the
    // Latin stays first and the Hebrew is reversed after it.
    CTextRunArray runs;
    runs.push_back(StyledRun(u"AB ", true));
    runs.push_back(StyledRun(u"\u05D0\u05D1", false, true));
    runs.push_back(StyledRun(u""));  // an empty last line
    // One font slot for each run, as in the test above; the slots are left unset.
    std::vector<FontPtr> fonts(3);
    const CDisplayRuns display(runs, fonts);
    const CTextRunArray& shown = display.Runs();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Text(), u"AB ");
    EXPECT_TRUE(shown[0].m_bBold);
    EXPECT_EQ(shown[1].Text(), u"\u05D1\u05D0");
    EXPECT_FALSE(shown[1].m_bBold);
    // The line end moves with the reversed piece, so the break still falls after the Hebrew.
    EXPECT_TRUE(shown[1].m_bLineEnd);
    // The empty run yields a piece of its own; dropping it would lose the empty last line.
    EXPECT_EQ(shown[2].Text(), u"");
    // The source keeps the typing order.
    EXPECT_EQ(runs[1].Text(), u"\u05D0\u05D1");
}

// Uses a fresh shape for each call, so no state carries over between the pictures being compared.
// The result can be null, which callers check or leave to SamePixels.
ImagePtr RenderText(std::u16string_view text) {
    CTextShape shape;
    CTextRunArray runs;
    runs.push_back(StyledRun(text));
    shape.SetRuns(runs);
    shape.m_FillMode.crFill = RGB(0, 0, 0);
    return shape.Render();
}

// Two null pictures count as different, so two failed renders cannot pass as a match. Rows are
// compared over width * 4 bytes, which assumes 32-bit pixels and leaves out padding at the row's
// end.
bool SamePixels(const Image* a, const Image* b) {
    if (!a || !b || DibWidth(a) != DibWidth(b) || DibHeight(a) != DibHeight(b)) return false;
    for (int y = 0; y < DibHeight(a); ++y)
        if (std::memcmp(DibRow(a, y), DibRow(b, y), size_t(DibWidth(a)) * 4) != 0) return false;
    return true;
}

TEST(DisplayOrder, AHebrewWordIsDrawnAsItsLettersInReverse) {
    // Hebrew letters do not join, so the word in display order is the reversed letters drawn
    // left to right.
    ImagePtr word = RenderText(u"\u05E9\u05DC\u05D5\u05DD");
    ImagePtr reversed = RenderText(u"\u202D\u05DD\u05D5\u05DC\u05E9");  // forced left to right
    ASSERT_TRUE(word);
    // Guards the comparison at the end: if different texts gave equal pictures, blank ones for
    // example, that match would prove nothing.
    EXPECT_FALSE(SamePixels(word.get(), RenderText(u"\u05E9").get()));
    // The reversed spelling, forced left to right by an override, shows the same letters in the
    // same places; the logical spelling does not come out as typed.
    const DisplayText forced = ToDisplayOrder(u"\u202D\u05DD\u05D5\u05DC\u05E9");
    // The override character steers the order and is then dropped, leaving four units.
    EXPECT_EQ(forced.text, u"\u05DD\u05D5\u05DC\u05E9");
    EXPECT_EQ(ToDisplayOrder(u"\u05E9\u05DC\u05D5\u05DD").text, forced.text);
    EXPECT_TRUE(SamePixels(word.get(), reversed.get()));
}

TEST(DisplayOrder, ArabicIsJoinedBeforeItIsMeasured) {
    // Initial, medial and final forms replace the letters, so the shown text is not the
    // letters in reverse, and the width is the joined word's.
    const DisplayText shown = ToDisplayOrder(u"\u0645\u0631\u062D\u0628\u0627");
    // Five letters give five forms, so none of them merged into a ligature here.
    ASSERT_EQ(shown.text.size(), 5u);
    for (char16_t c : shown.text) EXPECT_GE(c, 0xFE70) << "a presentation form";
    CTextShape shape;
    CTextRunArray runs;
    runs.push_back(StyledRun(u"\u0645\u0631\u062D\u0628\u0627"));
    shape.SetRuns(runs);
    ASSERT_TRUE(shape.Render());
    CTextShape forms;
    CTextRunArray formRuns;
    // shown.text is already in visual order, so the override keeps it from being reversed a second
    // time. Equal widths then show that the first shape was measured with the joined forms and not
    // with the separate letters.
    formRuns.push_back(StyledRun(u"\u202D" + shown.text));
    forms.SetRuns(formRuns);
    ASSERT_TRUE(forms.Render());
    EXPECT_EQ(shape.m_dExtentWidth, forms.m_dExtentWidth);
}

TEST(DisplayOrder, AHebrewObjectKeepsItsLogicalTextThroughSaveAndOpen) {
    CTextShape shape;
    CTextRunArray runs;
    runs.push_back(StyledRun(u"\u05E9\u05DC\u05D5\u05DD 12", false, true));
    runs.push_back(StyledRun(u"\u0645\u0631\u062D\u0628\u0627"));
    shape.SetRuns(runs);
    // Set before the first render, so the picture of the loaded shape matches only if the
    // alignment was saved as well.
    shape.m_nAlignment = 2;
    ImagePtr before = shape.Render();
    ASSERT_TRUE(before);

    MemorySink sink;
    LEWriter out(sink);
    shape.Save(out);
    ASSERT_TRUE(out.Ok());
    CTextShape loaded;
    MemorySource source(sink.Data());
    LEReader in(source);
    ASSERT_TRUE(loaded.Load(in));
    ASSERT_EQ(loaded.m_Runs.size(), 2u);
    EXPECT_EQ(loaded.m_Runs[0].Text(), u"\u05E9\u05DC\u05D5\u05DD 12");  // typing order
    // The file holds the typing order, so the loaded shape has to work out the display order again
    // to reach the same pixels.
    EXPECT_TRUE(SamePixels(before.get(), loaded.Render().get()));
}

// Clips at the right and bottom edges only, so left and top must not be negative. The sheet's
// alpha is kept as it is.
void Paste(Image* sheet, const Image* img, int left, int top) {
    for (int y = 0; y < DibHeight(img) && top + y < DibHeight(sheet); ++y)
        for (int x = 0; x < DibWidth(img) && left + x < DibWidth(sheet); ++x) {
            const uint8_t* s = DibPixel32(img, x, y);
            uint8_t* d = DibPixel32(sheet, left + x, top + y);
            for (int c = 0; c < 3; ++c) d[c] = uint8_t((s[c] * s[3] + d[c] * (255 - s[3])) / 255);
        }
}

TEST(DisplayOrder, ContactSheetOfRightToLeftMixedAndLeftToRightLines) {
    const std::u16string lines[] = {
        u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD",
        u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
        u"\u05D0\u05E0\u05D9 love \u05D0\u05D5\u05EA\u05DA 2026",
        u"say \u05E9\u05DC\u05D5\u05DD (now)",
        u"Left to right, as typed",
    };
    // The first pass renders the lines to learn the sheet's size, the second pastes them. A null
    // picture stops the test before its size is read.
    std::vector<ImagePtr> images;
    int width = 0, height = 0;
    for (const std::u16string& line : lines) {
        images.push_back(RenderText(line));
        ASSERT_TRUE(images.back());
        width = std::max(width, DibWidth(images.back().get()));
        height += DibHeight(images.back().get()) + 8;
    }
    ImagePtr sheet = DibCreate(width + 16, height + 8, 32, 0);
    for (int y = 0; y < DibHeight(sheet.get()); ++y)
        for (int x = 0; x < DibWidth(sheet.get()); ++x) {
            uint8_t* p = DibPixel32(sheet.get(), x, y);
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    int top = 8;
    for (const ImagePtr& img : images) {
        Paste(sheet.get(), img.get(), 8, top);
        top += DibHeight(img.get()) + 8;
    }
    // A relative path, so the sheet lands in the working directory; the absolute path is printed
    // to help find it.
    const std::filesystem::path out = "bidi_contact_sheet.png";
    ASSERT_TRUE(testing::WritePng(sheet.get(), out));
    std::printf("contact sheet in %s\n", std::filesystem::absolute(out).c_str());
}

}  // namespace
}  // namespace animotra
