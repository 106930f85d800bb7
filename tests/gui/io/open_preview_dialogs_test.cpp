// The open dialogs with their previews, reached through File > Open, Open AVI and the frames
// list's Add Frames from Image Files as main builds them; the selection is made as the file
// list makes it (the dialog's own currentChanged), on files written by Pillow, ImageMagick and
// ffmpeg.
#include "gui/io/open_preview_dialogs.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>

#include "../app_fixture.h"
#include "base/resource_ids.h"

namespace animotra::gui::test {
namespace {

// A 256-colour GIF using every index, a 24-bit PNG of 800 x 400 and a 16-bit BMP; files whose
// own colour tables are shorter than the depth they are read into: a GIF of a 16-entry table,
// a colour-mapped TGA, grey and black-and-white TIFF.
const char* const kMakePictures = R"(
import sys
from PIL import Image
d = sys.argv[1]
g = Image.new('P', (32, 8))
g.putpalette([v for i in range(256) for v in (i, 255 - i, (i * 7) % 256)])
g.putdata(list(range(256)))
g.save(d + '/all256.gif', optimize=False)
Image.new('RGB', (800, 400), (20, 120, 220)).save(d + '/wide.png')
p = Image.new('P', (8, 8))
p.putpalette([v for i in range(16) for v in (i * 16, 0, 255 - i * 16)])
p.putdata([i % 16 for i in range(64)])
p.save(d + '/table16.gif', optimize=False)
assert open(d + '/table16.gif', 'rb').read()[10] & 7 == 3
p.save(d + '/map.tga')
Image.new('L', (8, 8), 77).save(d + '/grey.tif')
Image.new('1', (8, 8), 1).save(d + '/bw.tif')
)";

struct OpenDialogs : AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        RunPython(kMakePictures, {dir.path()});
        RunTool("/usr/bin/convert", {"-size", "30x20", "xc:red", "-define", "bmp:subtype=RGB565",
                                     dir.filePath("hicolor.bmp")});
        RunTool("/usr/bin/ffmpeg",
                {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-frames:v",
                 "12", "-c:v", "mpeg4", dir.filePath("clip.avi")});
    }
};

TEST_F(OpenDialogs, TheImageDialogShowsSizeAndColoursOfTheSelectedFile) {
    Start();
    struct Seen {
        QString width, height, colors;
        QRect picture;
    };
    std::map<QString, Seen> seen;
    bool offShowsNothing = false;
    AnswerDialog(dir.filePath("all256.gif"), [&](QFileDialog& d) {
        auto* dialog = dynamic_cast<CBrowseImageDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        dialog->PreviewBox()->resize(154, 124);
        for (const char* name : {"all256.gif", "wide.png", "hicolor.bmp", "settings.ini",
                                 "table16.gif", "map.tga", "grey.tif", "bw.tif"}) {
            emit d.currentChanged(dir.filePath(name));
            seen[name] = {dialog->InfoText(IDC_BROWSE_WIDTH), dialog->InfoText(IDC_BROWSE_HEIGHT),
                          dialog->InfoText(IDC_BROWSE_COLORS), dialog->PreviewBox()->PictureRect()};
        }
        // Switched off, a selection shows nothing; switched on, the selected file at once.
        d.findChild<QCheckBox*>(BrowseControlName(IDC_BROWSE_PREVIEW_ON))->click();
        emit d.currentChanged(dir.filePath("wide.png"));
        offShowsNothing =
            dialog->InfoText(IDC_BROWSE_WIDTH).isEmpty() && !dialog->PreviewBox()->HasPicture();
        d.findChild<QCheckBox*>(BrowseControlName(IDC_BROWSE_PREVIEW_ON))->click();
        EXPECT_EQ(dialog->InfoText(IDC_BROWSE_WIDTH), "800");
        emit d.currentChanged(dir.filePath("all256.gif"));
    });
    ASSERT_TRUE(Choose({"File"}, ID_FILE_OPEN));
    EXPECT_EQ(seen["all256.gif"].colors, "256");
    EXPECT_EQ(seen["all256.gif"].width, "32");
    EXPECT_EQ(seen["all256.gif"].height, "8");
    EXPECT_EQ(seen["wide.png"].colors, "Truecolor");
    EXPECT_EQ(seen["hicolor.bmp"].colors, "Hicolor");
    EXPECT_EQ(seen["hicolor.bmp"].width, "30");
    // Each file's own colours, not those of the depth it is read into.
    QFile tga(dir.filePath("map.tga"));
    ASSERT_TRUE(tga.open(QIODevice::ReadOnly));
    const QByteArray header = tga.read(7);
    EXPECT_EQ(seen["table16.gif"].colors, "16");
    EXPECT_EQ(seen["map.tga"].colors,
              QString::number(uint8_t(header[5]) | (uint8_t(header[6]) << 8)));
    EXPECT_EQ(seen["grey.tif"].colors, "256");
    EXPECT_EQ(seen["bw.tif"].colors, "2");
    // The box less 2 pixels a side is 150 x 120: the wide picture is halved... to 150 x 75,
    // centred; the small one keeps its size in the middle.
    EXPECT_EQ(seen["wide.png"].picture, QRect(2, 2 + (120 - 75) / 2, 150, 75));
    EXPECT_EQ(seen["all256.gif"].picture, QRect(2 + (150 - 32) / 2, 2 + (120 - 8) / 2, 32, 8));
    EXPECT_TRUE(seen["settings.ini"].colors.isEmpty());
    EXPECT_TRUE(seen["settings.ini"].picture.isEmpty());
    EXPECT_TRUE(offShowsNothing);
    // The chosen file was opened.
    EXPECT_EQ(Doc().m_nWidth, 32);
}

TEST_F(OpenDialogs, TheVideoDialogPlaysAnAviAndEmptiesItsTextsForOtherFiles) {
    Start();
    QStringList texts;
    bool playedOn = false, closedForPng = false, closedWhenOff = false, replayed = false;
    AnswerDialog(dir.filePath("clip.avi"), [&](QFileDialog& d) {
        auto* dialog = dynamic_cast<CBrowseVideoDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        emit d.currentChanged(dir.filePath("clip.avi"));
        texts << dialog->InfoText(IDC_BROWSE_WIDTH) << dialog->InfoText(IDC_BROWSE_HEIGHT)
              << dialog->InfoText(IDC_BROWSE_FRAMES);
        CMciPlayer* player = dialog->Player();
        const int first = player->FrameShown();
        QElapsedTimer t;
        t.start();
        while (player->FrameShown() == first && t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        playedOn = player->IsPlaying() && player->FrameShown() != first &&
                   player->VideoSize() == QSize(64, 48) && player->FramesHeld() == 12;

        emit d.currentChanged(dir.filePath("wide.png"));
        closedForPng = !player->IsOpen() && dialog->InfoText(IDC_BROWSE_FRAMES).isEmpty();

        emit d.currentChanged(dir.filePath("clip.avi"));
        auto* autoPlay = d.findChild<QCheckBox*>(BrowseControlName(IDC_BROWSE_AUTOPLAY));
        autoPlay->click();
        closedWhenOff = !player->IsOpen() && dialog->InfoText(IDC_BROWSE_WIDTH).isEmpty();
        autoPlay->click();
        replayed = player->IsPlaying() && dialog->InfoText(IDC_BROWSE_FRAMES) == "12";
    });
    ASSERT_TRUE(Choose({"File"}, ID_FILE_OPEN_AVI));
    EXPECT_EQ(texts, QStringList({"64", "48", "12"}));
    EXPECT_TRUE(playedOn);
    EXPECT_TRUE(closedForPng);
    EXPECT_TRUE(closedWhenOff);
    EXPECT_TRUE(replayed);
    EXPECT_EQ(Doc().m_nWidth, 64);
}

TEST_F(OpenDialogs, LargeFilesAreReadOffTheInterfaceThread) {
    Start();
    // A PNG of noise larger than what is read at once.
    RunPython(R"(
import sys, os
from PIL import Image
Image.frombytes('RGB', (1200, 1000), os.urandom(1200 * 1000 * 3)).save(sys.argv[1])
)",
              {dir.filePath("noise.png")});
    ASSERT_GT(QFileInfo(dir.filePath("noise.png")).size(), CBrowseImageDialog::kReadAtOnceBytes);
    CBrowseImageDialog dialog(frame, "Open", "Pictures (*.png *.gif)");
    emit dialog.currentChanged(dir.filePath("noise.png"));
    EXPECT_TRUE(dialog.Reading());
    EXPECT_TRUE(dialog.InfoText(IDC_BROWSE_WIDTH).isEmpty());
    QElapsedTimer t;
    t.start();
    while (dialog.InfoText(IDC_BROWSE_WIDTH).isEmpty() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(dialog.InfoText(IDC_BROWSE_WIDTH), "1200");
    EXPECT_EQ(dialog.InfoText(IDC_BROWSE_COLORS), "Truecolor");
    // A later selection wins over a read still under way.
    emit dialog.currentChanged(dir.filePath("noise.png"));
    emit dialog.currentChanged(dir.filePath("all256.gif"));
    t.restart();
    while (dialog.Reading() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.InfoText(IDC_BROWSE_COLORS), "256");
}

TEST_F(OpenDialogs, AddFramesTakesSeveralFilesFromItsDialog) {
    StartWith(1);
    QStringList chosen;
    SetFileDialogAnswer([&](QFileDialog& d) {
        EXPECT_NE(dynamic_cast<CAddImageDialog*>(&d), nullptr);
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFiles);
        d.selectFile(QStringLiteral("\"all256.gif\" \"hicolor.bmp\""));
        d.setDirectory(dir.path());
        static_cast<QDialog&>(d).accept();
    });
    chosen = shell->promptImageFiles();
    ASSERT_EQ(chosen.size(), 2);
}

}  // namespace
}  // namespace animotra::gui::test
