/*
 * Saves small generated animations through the AVI and SWF commands, then reads the files back to
 * check that the choices passed in reached both the file and the settings. Each test ends with a
 * save into a folder that does not exist, which must return false and leave one message naming the
 * target. The steps within a test build on each other, since the settings, messages and scratch
 * folder carry over from one save to the next.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../files/swf_reader.h"
#include "document/save_commands.h"
#include "files/avi_export.h"
#include "imageio/avi_reader.h"
#include "save_test_fixture.h"

namespace animotra::test {
namespace {

// Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives an
// empty vector.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

using VideoSaveTest = SaveTest;

TEST_F(VideoSaveTest, AviCommandKeepsTheFillColourAndTellsOfMissingSound) {
    MakeFrames(16, 8, 3);
    AviSaveSettings s;
    s.compression = kAviNone;
    s.fill = RGB(1, 2, 3);
    ASSERT_TRUE(OnSaveAsAvi(doc, dir / "clip.avi", s));
    EXPECT_EQ(settings.DefaultBackgroundColor, int32_t(RGB(1, 2, 3)));
    CAviReader reader;
    ASSERT_TRUE(reader.Open(dir / "clip.avi"));
    ASSERT_TRUE(reader.OpenVideoStream());
    ASSERT_TRUE(reader.ReadFrames({0, 1, 2}, nullptr));
    ASSERT_EQ(reader.m_frames.size(), 3u);
    // The corner is transparent in every frame: the fill colour shows.
    const uint8_t* corner = DibPixel32(reader.m_frames[2].get(), 15, 7);
    // Pixels are stored blue, green, red, hence the reversed indices. The square covers 1 to 4 on
    // both axes, so (15, 7) lies well outside it.
    EXPECT_EQ(RGB(corner[2], corner[1], corner[0]), RGB(1, 2, 3));
    EXPECT_TRUE(windows.messages.empty());

    // A video without sound as the audio: told, and nothing written.
    s.audio = dir / "clip.avi";
    EXPECT_FALSE(OnSaveAsAvi(doc, dir / "second.avi", s));
    // This message names the audio source, while 61461 below names the file being written.
    EXPECT_EQ(windows.messages, (std::vector<std::string>{"61463 " + (dir / "clip.avi").string()}));
    EXPECT_FALSE(std::filesystem::exists(dir / "second.avi"));
    // A failed write is the save routine's failure message.
    windows.messages.clear();
    // With the soundless audio still set, the save could stop on that before reaching the missing
    // folder.
    s.audio.clear();
    EXPECT_FALSE(OnSaveAsAvi(doc, dir / "none" / "third.avi", s));
    EXPECT_EQ(windows.messages,
              (std::vector<std::string>{"61461 " + (dir / "none" / "third.avi").string()}));
}

TEST_F(VideoSaveTest, SwfCommandKeepsTheEncodingAndWritesWithIt) {
    MakeFrames(16, 8, 2);
    // Differs from the 77 passed below, so an unwanted overwrite would show.
    settings.FlashJPGQuality = 40;
    ASSERT_TRUE(OnSaveAsSwf(doc, SwfSaveChoice{dir / "a.swf", false, 77, 5}));
    EXPECT_EQ(settings.FlashEncode, 1);
    EXPECT_EQ(settings.FlashJPGQuality, 40);  // only a JPEG choice changes it
    ASSERT_TRUE(OnSaveAsSwf(doc, SwfSaveChoice{dir / "b.swf", true, 77, 50}));
    EXPECT_EQ(settings.FlashEncode, 0);
    EXPECT_EQ(settings.FlashJPGQuality, 77);
    // In SWF, tags 20 and 36 hold lossless bitmaps and 21 and 35 JPEG ones; 36 and 35 are the
    // kinds with alpha.
    for (const auto& [name, codes] :
         {std::pair{"a.swf", std::set<int>{20, 36}}, std::pair{"b.swf", std::set<int>{21, 35}}}) {
        const std::vector<uint8_t> d = FileBytes(dir / name);
        const SwfMovieInfo m = WalkSwf(d);
        ASSERT_TRUE(m.ok) << m.error;
        // The rate is held to 1..30.
        EXPECT_EQ(m.rate, std::string(name) == "a.swf" ? 5 : 30);
        int bitmaps = 0;
        for (const SwfTag& t : m.tags)
            if (t.code == 20 || t.code == 21 || t.code == 35 || t.code == 36) {
                EXPECT_TRUE(codes.count(t.code)) << name << " " << t.code;
                ++bitmaps;
            }
        // Without this count, a movie holding no bitmaps at all would pass the loop above.
        EXPECT_EQ(bitmaps, 2) << name;
    }
    EXPECT_FALSE(OnSaveAsSwf(doc, SwfSaveChoice{dir / "no" / "c.swf", false, 85, 12}));
    // The list was not cleared earlier, so this also shows that both successful saves gave no
    // message.
    EXPECT_EQ(windows.messages,
              (std::vector<std::string>{"61461 " + (dir / "no" / "c.swf").string()}));
}

}  // namespace
}  // namespace animotra::test
