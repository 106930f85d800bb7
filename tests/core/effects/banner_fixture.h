// A banner text for the generator tests: a text object of the fake font (10 pixel wide boxes,
// 15 pixels from the ascent to the baseline at 300 twips) over a canvas, with the settings of
// a full-canvas banner that has neither run on.
#pragma once

#include <string>

#include "../text/fake_font.h"
#include "effects/banner.h"
#include "model/text_shape.h"

namespace animotra::test {

struct BannerText {
    testing::FakeFontEngine engine;
    CTextShape* shape = nullptr;  // held by the text object
    RefPtr<CFrameObject> text;
    CBannerSettings s;

    explicit BannerText(std::u16string_view chars = u"HELLO", int W = 100, int H = 60,
                        Point pos = {20, 10}) {
        shape = new CTextShape;
        shape->SetFontEngine(&engine);
        CTextRun run;
        run.m_strFace = "Fake";
        run.m_nSize = 300;
        run.SetText(chars);
        CTextRunArray runs;
        runs.push_back(std::move(run));
        shape->SetRuns(runs);
        shape->m_FillMode.crFill = RGB(20, 40, 200);
        text.reset(new CFrameObject(kObjText));
        text->SetShape(shape);
        text->SetImage(shape->Render());
        s.textObject = text;
        s.textPos = pos;
        s.nCanvasWidth = W;
        s.nCanvasHeight = H;
        s.area = {0, 0, W, H};
    }
    void Enter(int kind, int n) {
        s.bEnterOn = true;
        s.nEnterEffect = kind;
        s.nEnterFrames = n;
    }
    void Exit(int kind, int n) {
        s.bExitOn = true;
        s.nExitEffect = kind;
        s.nExitFrames = n;
    }
    CBannerFrameArray Generate() {
        CBannerFrameArray frames;
        EXPECT_EQ(GenerateBannerFrames(s, frames, nullptr), kBannerDone);
        return frames;
    }
};

}  // namespace animotra::test
