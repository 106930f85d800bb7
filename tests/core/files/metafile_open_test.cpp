// Metafiles open as one picture at their own size: what they draw where they draw it, and
// transparency everywhere else. The WMF is written here record by record; the EMF by libEMF.
#include <gtest/gtest.h>

#include <vector>

#include "../imageio/io_test_util.h"
#include "base/settings.h"
#include "emf_fixture.h"
#include "files/anim_open.h"
#include "model/animation.h"
#include "model/frame_object.h"
#include "model/name_counters.h"
#include "model/project_file.h"

namespace animotra {
namespace {

struct Words {
    std::vector<uint8_t> v;
    Words& u16(uint16_t x) {
        v.push_back(uint8_t(x)), v.push_back(uint8_t(x >> 8));
        return *this;
    }
    Words& u32(uint32_t x) { return u16(uint16_t(x)).u16(uint16_t(x >> 16)); }
};

// A placeable WMF of 100 x 50 units at 96 a inch: a red rectangle from (10, 10) to (60, 40)
// filled without an outline.
std::vector<uint8_t> RedRectangleWmf() {
    Words records;
    auto record = [&](uint16_t function, std::vector<uint16_t> params) {
        records.u32(uint32_t(3 + params.size())).u16(function);
        for (uint16_t p : params) records.u16(p);
    };
    record(0x020B, {0, 0});                  // SetWindowOrg y, x
    record(0x020C, {50, 100});               // SetWindowExt y, x
    record(0x02FC, {0, 0x00FF, 0x0000, 0});  // CreateBrushIndirect solid, red
    record(0x012D, {0});                     // SelectObject brush
    record(0x02FA, {5, 0, 0, 0, 0});         // CreatePenIndirect null pen
    record(0x012D, {1});                     // SelectObject pen
    record(0x041B, {40, 60, 10, 10});        // Rectangle bottom, right, top, left
    record(0x0000, {});                      // end of file
    Words file;
    file.u32(0x9AC6CDD7).u16(0).u16(0).u16(0).u16(100).u16(50).u16(96).u32(0);
    uint16_t sum = 0;
    for (size_t i = 0; i < file.v.size(); i += 2) sum ^= uint16_t(file.v[i] | (file.v[i + 1] << 8));
    file.u16(sum);
    const uint32_t words = uint32_t(9 + records.v.size() / 2);
    file.u16(1).u16(9).u16(0x0300).u32(words).u16(2).u32(8).u16(0);
    file.v.insert(file.v.end(), records.v.begin(), records.v.end());
    return file.v;
}

struct Opened {
    bool ok = false;
    int width = 0, height = 0;
    const Image* image = nullptr;
};

TEST(Metafiles, OpenAsTheirPictureOnTransparency) {
    test::ScratchDir dir;
    const auto wmf = dir / "red.wmf";
    test::WriteAll(wmf, RedRectangleWmf());
    const auto emf = dir / "red.emf";
    ASSERT_TRUE(test::WriteRedRectangleEmf(emf.c_str()));
    CSettings settings;
    CNameCounters counters;
    for (const auto& path : {wmf, emf}) {
        SCOPED_TRACE(path.filename().string());
        CAnimation anim;
        LoadFlags flags;
        COpenFileEnv env{&settings, &counters, nullptr, uint64_t(1) << 30};
        ASSERT_TRUE(anim.OpenFile(path, nullptr, flags, env));
        ASSERT_EQ(anim.GetFrameCount(), 1);
        const Image* img = anim.m_objects.GetAt(0)->GetImage();
        ASSERT_TRUE(img);
        const int w = DibWidth(img), h = DibHeight(img);
        EXPECT_EQ(anim.m_nWidth, w);
        EXPECT_EQ(anim.m_nHeight, h);
        // The picture's own proportions, twice as wide as high.
        EXPECT_NEAR(double(w) / h, 2.0, 0.1);
        // Inside the rectangle red and opaque, outside transparent, judged by the fraction of
        // the picture so the tests do not hang on a resolution.
        auto at = [&](double fx, double fy) {
            return test::PixelARGB(img, int(fx * w), int(fy * h));
        };
        EXPECT_EQ(at(0.35, 0.5), 0xFFFF0000u);
        EXPECT_EQ(at(0.15, 0.25), 0xFFFF0000u);
        EXPECT_EQ(at(0.05, 0.05) >> 24, 0u);
        EXPECT_EQ(at(0.85, 0.5) >> 24, 0u);
        EXPECT_EQ(at(0.35, 0.1) >> 24, 0u);
    }
}

TEST(Metafiles, DamagedFilesAreRefused) {
    std::vector<uint8_t> wmf = RedRectangleWmf();
    for (size_t len : {size_t(0), size_t(10), size_t(30)}) {
        for (ImageIOFormat f : {kFormatWMF, kFormatEMF}) {
            COrvImageInfoPack pack;
            pack.format = f;
            MemorySource src(wmf.data(), len);
            EXPECT_NE(LoadImageFromSource(&pack, src, nullptr), ORV_OK) << f << " " << len;
        }
    }
}

}  // namespace
}  // namespace animotra
