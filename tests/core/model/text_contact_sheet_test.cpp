// Text shapes on the system's fonts, gathered on one sheet (text_contact_sheet.png in the test
// folder) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../text/png_out.h"
#include "model/text_shape.h"

namespace animotra {
namespace {

// Builds one run with the given text and style. The default size of 480 twips is 24 points, and a
// run does not end its line unless the caller asks, so several runs in a row flow on one line.
CTextRun TextRun(std::u16string_view text, const char* face = "Arial", int size = 480,
                 bool lineEnd = false) {
    CTextRun r;
    r.m_strFace = face;
    r.m_nSize = size;
    r.SetText(text);
    r.m_bLineEnd = lineEnd;
    return r;
}

struct Sample {
    const char* what;
    CTextShape shape;
};

// Straight-alpha source-over onto an opaque sheet.
void Paste(Image* sheet, const Image* img, int left, int top) {
    // Clips at the right and bottom edges but not at the left and top, so the caller must pass
    // offsets of zero or more.
    for (int y = 0; y < DibHeight(img) && top + y < DibHeight(sheet); ++y)
        for (int x = 0; x < DibWidth(img) && left + x < DibWidth(sheet); ++x) {
            const uint8_t* s = DibPixel32(img, x, y);
            uint8_t* d = DibPixel32(sheet, left + x, top + y);
            // Alpha weighs the two colours in integers and drops the fraction: 200 at alpha 128
            // over 235 gives (25600 + 29845) / 255 = 217. The sheet's own alpha is not written, so
            // it keeps the 255 it was created with.
            for (int c = 0; c < 3; ++c) d[c] = uint8_t((s[c] * s[3] + d[c] * (255 - s[3])) / 255);
        }
}

TEST(TextContactSheet, EveryStyleRendersOnTheSystemFonts) {
    std::vector<Sample> samples;
    // Gives each sample the same dark fill and red stroke first and calls setup last, so a sample
    // can override those colours as the gradient and the halo do.
    auto add = [&](const char* what, CTextRunArray runs, auto&& setup) {
        Sample s{what, {}};
        s.shape.SetRuns(runs);
        s.shape.m_FillMode.crFill = RGB(20, 20, 20);
        s.shape.m_FillMode.crStroke = RGB(200, 0, 0);
        setup(s.shape);
        // The order of the add calls fixes each sample's index, and the checks near the end pick
        // samples by number.
        samples.push_back(std::move(s));
    };
    auto none = [](CTextShape&) {};
    add("plain", {TextRun(u"Plain text Ag")}, none);
    add("bold", {[] {
            auto r = TextRun(u"Bold text Ag");
            r.m_bBold = true;
            return r;
        }()},
        none);
    add("italic", {[] {
            auto r = TextRun(u"Italic text Ag");
            r.m_bItalic = true;
            return r;
        }()},
        none);
    add("outlined run", {[] {
            auto r = TextRun(u"Outlined run");
            r.m_bOutline = true;
            return r;
        }()},
        none);
    add("gradient", {[] {
            auto r = TextRun(u"Gradient fill");
            r.m_bBold = true;
            return r;
        }()},
        [](CTextShape& s) {
            s.m_FillMode.crFill = RGB(0, 60, 255);
            s.m_FillMode.crStroke = RGB(255, 40, 0);
            s.m_FillMode.nFillMode = 1;
        });
    // The first two runs end their lines, so each alignment lays out three lines of different
    // lengths. A difference in where lines start would not show on a single line, which fills the
    // extent.
    for (int32_t align : {kAlignLeft, kAlignCenter, kAlignRight}) {
        add(align == kAlignLeft     ? "left"
            : align == kAlignCenter ? "centre"
                                    : "right",
            {TextRun(u"A longer first line", "Arial", 320, true),
             TextRun(u"short", "Arial", 320, true), TextRun(u"middle line", "Arial", 320)},
            [align](CTextShape& s) {
                s.m_nAlignment = align;
                s.m_nLineSpacing = 4;
            });
    }
    add("symbol", {[] {
            auto r = TextRun(u"\uF0A9 \uF0AE \uF041", "DejaVu Sans");
            r.m_nCharSet = SYMBOL_CHARSET;
            return r;
        }()},
        none);
    add("hebrew", {[] {
            auto r = TextRun(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD");
            r.m_nCharSet = HEBREW_CHARSET;
            return r;
        }()},
        none);
    add("latin", {TextRun(u"Latin line: \u00C5ngstr\u00F6m caf\u00E9 \u00DF", "Liberation Serif")},
        none);
    add("mixed runs",
        {TextRun(u"Big ", "Arial", 600),
         [] {
             auto r = TextRun(u"low", "Arial", 300);
             r.m_nOffset = 6;
             return r;
         }(),
         [] {
             auto r = TextRun(u" spaced", "Arial", 300);
             r.m_nSpacing = 4;
             return r;
         }()},
        none);
    add("halo", {[] {
            auto r = TextRun(u"Soft halo");
            r.m_bBold = true;
            return r;
        }()},
        [](CTextShape& s) {
            s.m_FillMode.crFill = RGB(255, 255, 255);
            s.m_bOutlineOn = true;
            s.m_crOutline = RGB(0, 90, 200);
            s.m_dOutlineThickness = 3;
            s.m_nOutlineSmoothness = 4;
        });
    add("turned", {TextRun(u"Turned 30")}, [](CTextShape& s) {
        s.SetAngle(30);
        s.m_dScaleX = 1.5;
    });

    std::vector<ImagePtr> pictures;
    // The height starts with the 10 pixel top gap and gains each picture plus a gap of 10 below
    // it. The paste loop must step y in the same way or the last pictures would be clipped.
    int sheetH = 10, sheetW = 0;
    for (Sample& s : samples) {
        // Render comes before GetSize because it measures the text and stores the extent that the
        // size is taken from.
        ImagePtr img = s.shape.Render();
        ASSERT_TRUE(img) << s.what;
        DSize size = s.shape.GetSize();
        // The turned sample is left out: a rotated picture's box mixes the text's width and
        // height, so these limits do not apply to it.
        if (s.shape.GetAngle() == 0) {
            // Unturned, the picture is the laid-out text trimmed: never wider than the extent
            // and its 10 spare pixels, and for these texts at least half the extent.
            EXPECT_LE(DibWidth(img.get()), size.cx + 10 + 2 * 3 + 4) << s.what;
            // The lower limit catches a picture that lost a good part of its text, which the upper
            // limit alone would accept.
            EXPECT_GE(DibWidth(img.get()), size.cx / 2) << s.what;
            EXPECT_LE(DibHeight(img.get()), size.cy + 2 * 3 + 4) << s.what;
        }
        sheetH += DibHeight(img.get()) + 10;
        // Twenty pixels leave the 10 at the left where each picture is pasted and 10 more at the
        // right of the widest one.
        sheetW = std::max(sheetW, DibWidth(img.get()) + 20);
        pictures.push_back(std::move(img));
    }
    // The three alignments share one extent; their pictures differ only in where lines start.
    EXPECT_EQ(samples[5].shape.m_dExtentWidth, samples[6].shape.m_dExtentWidth);
    // The canvas is wider than the text, so trimming must have removed some columns on at least
    // one side.
    EXPECT_NE(samples[5].shape.m_nMargins[0] + samples[5].shape.m_nMargins[2], 0);

    ImagePtr sheet = CreateSolidDIB(sheetW, sheetH, RGB(235, 235, 225), 255);
    ASSERT_TRUE(sheet);
    int y = 10;
    for (const ImagePtr& img : pictures) {
        Paste(sheet.get(), img.get(), 10, y);
        y += DibHeight(img.get()) + 10;
    }
    std::filesystem::path out = std::filesystem::current_path() / "text_contact_sheet.png";
    // The sheet goes to the working directory of the test process and replaces no check: the
    // drawing itself is judged by eye.
    EXPECT_TRUE(testing::WritePng(sheet.get(), out));
}

TEST(TextShapeOnRealFonts, TheExtentIsTheSumOfWholePixelAdvances) {
    // No font engine is set here, so the numbers depend on the face the system supplies for Arial.
    CTextShape s;
    s.SetRuns({TextRun(u"Ai A", "Arial", 240)});  // 12 points: 11 + 4 + 4 + 11 pixels
    ASSERT_TRUE(s.Render());
    // Exact equality is fair because each advance is a whole number of pixels and the sum, 30, has
    // no fraction to round.
    EXPECT_EQ(s.m_dExtentWidth, 30.0);
    EXPECT_EQ(s.m_dExtentHeight, 17.0);  // win ascent 14 + descent 3
}

}  // namespace
}  // namespace animotra
