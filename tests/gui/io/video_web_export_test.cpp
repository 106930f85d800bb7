// Save As AVI and SWF, Export HTML and the two browser previews chosen from the File menu, with
// only the file dialogs' answers and the browser given by the test; what is written is read back
// by ffprobe and ffmpeg, the test's own Flash reader, and compared byte for byte with the pages.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <fstream>

#include "../../core/files/swf_reader.h"
#include "../app_fixture.h"
#include "document/html_commands.h"
#include "files/html_pages.h"
#include "gui/controls/color_button.h"
#include "gui/io/avi_save_dialog.h"
#include "gui/io/export_dialogs.h"
#include "gui/io/hot_spot_picker.h"
#include "gui/io/web_export_dialogs.h"
#include "gui/platform/web_browser.h"
#include "raster/raster_util.h"

namespace animotra::gui {
namespace {

using test::RunTool;

const QStringList kSaveAs{"File", "Save As Type"};

// Reads the file in binary so that no byte is translated. A file that can't be opened gives an
// empty vector and no error, so callers check the size before they index into the result.
std::vector<uint8_t> FileBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// One stream's entries as ffprobe shows them, "key=value" a line.
QString Probe(const QString& file, const char* stream) {
    // With -count_frames ffprobe decodes the stream and reports the frames it really read, not a
    // count taken from the header. nw=1 drops the section wrappers, which leaves bare lines that
    // the tests search for, such as "width=24" directly followed by "height=20".
    return RunTool("/usr/bin/ffprobe",
                   {"-v", "error", "-count_frames", "-select_streams", stream, "-show_entries",
                    "stream=codec_name,nb_read_frames,width,height,r_frame_rate", "-of",
                    "default=nw=1", file});
}

// Frame 0 decoded by ffmpeg: the colour (0x00BBGGRR) of a pixel of the 24 x 20 canvas.
COLORREF DecodedPixel(const QString& file, const QString& raw, int x, int y) {
    // rgb24 output is packed, three bytes a pixel with no padding at the row ends, so one 24 x 20
    // frame is 1440 bytes. -y lets one raw file name serve for many calls.
    RunTool("/usr/bin/ffmpeg", {"-v", "error", "-y", "-i", file, "-frames:v", "1", "-f", "rawvideo",
                                "-pix_fmt", "rgb24", raw});
    const std::vector<uint8_t> px = FileBytes(raw);
    // The row width is fixed at 24: pixel (12, 12) starts at byte (12 * 24 + 12) * 3 = 900.
    const size_t at = size_t(y * 24 + x) * 3;
    // Output that is too short gives a value whose three colour bytes are all 255. Near then
    // compares it as white, which is far from both the dark blue and the red expected by the
    // callers.
    if (px.size() < at + 3) return 0xFFFFFFFF;
    return RGB(px[at], px[at + 1], px[at + 2]);
}

// Compares channel by channel, so the tolerance is the largest difference allowed in any one of
// red, green and blue, not their sum. The top byte is ignored.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

// Adds a browser that only records addresses to the application fixture. The recorder goes in
// after the base set-up and comes out before the base tear-down, because it captures this fixture
// and must not be called once the fixture is gone.
struct VideoWebExport : test::AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        SetWebBrowserOpener([this](const QUrl& url) {
            opened << url;
            // True tells the caller that the page was shown; the last test installs an opener
            // returning false to get the error message instead.
            return true;
        });
    }
    void TearDown() override {
        SetWebBrowserOpener(nullptr);
        AppFixture::TearDown();
    }
    // The moving squares over transparency, opened as a project so the transparency stays.
    void StartTransparent(int frames) {
        CAnimation a;
        test::MakeMovingSquare(a, frames);
        // Hides the first placement of every frame, after which nothing covers points such as (12,
        // 12), and the fill colour of an export can be seen there.
        for (int k = 0; k < frames; ++k) a.GetFrame(k)->m_instances.GetAt(0)->m_bVisible = false;
        // The project's base name is what the dialogs later propose, as in walk.avi and walk.htm.
        const QString project = dir.filePath("walk.amt");
        ASSERT_TRUE(a.WriteProject(project.toStdString(), nullptr));
        Start({project});
        ASSERT_EQ(Doc().GetFrameCount(), frames);
    }
    // Addresses in the order they were opened. Nothing empties the list during a test, so later
    // checks count from the first one opened.
    QList<QUrl> opened;
};

TEST_F(VideoWebExport, EachAviCompressionOfTheDialogReachesTheFile) {
    StartTransparent(3);
    // Quality is typed only for the encoder rows, but it is part of every file name, which keeps
    // the two mjpeg files apart. A tolerance of 0 demands the exact fill colour back; the lossy
    // codecs get some room, mjpeg at quality 5 the most.
    const struct {
        int choice;
        const char* encoder;
        int quality;
        const char* codec;
        int tolerance;  // of the fill colour after decoding
    } cases[] = {
        {kAviNone, "", 0, "rawvideo", 0},       {kAviVideo1, "", 0, "msvideo1", 12},
        {kAviRle8, "", 0, "msrle", 0},          {kAviEncoder, "mjpeg", 95, "mjpeg", 12},
        {kAviEncoder, "mjpeg", 5, "mjpeg", 40}, {kAviEncoder, "mpeg4", 90, "mpeg4", 12},
    };
    // The basic colours of the button's menu: the 13th is 0x800000, a dark blue.
    const COLORREF fill = 0x800000;
    std::map<int, qint64> mjpegSizes;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " " + std::to_string(c.quality));
        const QString path = dir.filePath(QString("%1-%2.avi").arg(c.codec).arg(c.quality));
        AnswerDialog(path, [&](QFileDialog& d) {
            auto* dialog = dynamic_cast<CBrowseAVIDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            QTabWidget* tabs = dialog->Tabs();
            ASSERT_EQ(tabs->count(), 3);
            EXPECT_EQ(tabs->tabText(0), "Background Color");
            EXPECT_EQ(tabs->tabText(1), "Compression");
            EXPECT_EQ(tabs->tabText(2), "Audio");
            EXPECT_EQ(tabs->currentIndex(), 1);
            CCompressAVIOptionPage* page = dialog->CompressionPage();
            // Every pass opens a new dialog, so from the second pass on this also shows that the
            // compression chosen before is not carried over.
            EXPECT_TRUE(page->Radio(kAviRle8)->isChecked());  // every dialog starts on RLE8
            EXPECT_FALSE(page->EncoderList()->isEnabled());
            page->Radio(c.choice)->click();
            if (c.choice == kAviEncoder) {
                EXPECT_TRUE(page->EncoderList()->isEnabled());
                // The encoder is looked up by the item's data, not by its visible text. findData
                // gives -1 when there is no such entry, which the next check catches.
                const int index = page->EncoderList()->findData(QString(c.encoder));
                ASSERT_GE(index, 0);
                page->EncoderList()->setCurrentIndex(index);
                // Key clicks insert into the text already there, so the old number has to go
                // first.
                page->QualityRow()->Edit()->clear();
                QTest::keyClicks(page->QualityRow()->Edit(), QString::number(c.quality));
            }
            // The colour is taken from the button's menu; the preview shows the first frame on
            // it at once (the canvas is transparent at (12, 12)).
            CSaveAVIOptionPage* background = dialog->BackgroundPage();
            background->ColorButton()->menu()->actions()[12]->trigger();
            EXPECT_EQ(background->FillColor(), fill);
            CHotSpotPickerWnd* preview = background->Preview();
            const QImage shown = preview->viewport()->grab().toImage();
            const QRgb at = shown.pixel(preview->ImageOrigin() + QPoint(12, 12));
            // QRgb holds red in its high colour byte and COLORREF in its lowest, so the channels
            // are repacked before comparing: the fill 0x800000 is red 0, green 0, blue 128.
            EXPECT_EQ(RGB(qRed(at), qGreen(at), qBlue(at)), fill);
        });
        ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_AVI));
        EXPECT_TRUE(proposed.endsWith("walk.avi")) << proposed.toStdString();
        const QString probe = Probe(path, "v:0");
        EXPECT_TRUE(probe.contains(QString("codec_name=") + c.codec)) << probe.toStdString();
        EXPECT_TRUE(probe.contains("nb_read_frames=3")) << probe.toStdString();
        EXPECT_TRUE(probe.contains("width=24\nheight=20")) << probe.toStdString();
        // The canvas is transparent at (12, 12), so the decoded pixel there is the background
        // colour chosen in the dialog, within what the codec loses.
        EXPECT_TRUE(Near(DecodedPixel(path, dir.filePath("f.rgb"), 12, 12), fill, c.tolerance));
        // The red square at (2, 2).
        EXPECT_TRUE(Near(DecodedPixel(path, dir.filePath("f.rgb"), 4, 4), 0x0000FF, 40));
        if (c.choice == kAviEncoder && QString(c.encoder) == "mjpeg")
            mjpegSizes[c.quality] = QFileInfo(path).size();
    }
    // The colour chosen in the dialog is also kept as the setting.
    EXPECT_EQ(AppSettings().DefaultBackgroundColor, int32_t(fill));
    // The quality of the dialog reached the encoder.
    EXPECT_LT(mjpegSizes[5], mjpegSizes[95]);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(VideoWebExport, TheAudioPageChecksTheFileAndTheSaveCopiesItsSound) {
    StartTransparent(3);
    const QString wav = dir.filePath("tone.wav");
    const QString silent = dir.filePath("silent.avi");
    // One second of tone at 22050 samples a second; the rate and the length are both looked for
    // again in the saved AVI.
    RunTool("/usr/bin/ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                "sine=frequency=440:duration=1", "-ar", "22050", wav});
    // A valid video with a picture stream only, so a refusal can come only from the missing sound.
    RunTool("/usr/bin/ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                "testsrc=size=16x16:rate=5:duration=1", "-c:v", "mjpeg", silent});
    ASSERT_TRUE(QFileInfo::exists(wav) && QFileInfo::exists(silent));
    const QString noSound = FormatMessage(IDS_NO_AUDIO_STREAM, silent);

    const QString path = dir.filePath("sound.avi");
    AnswerDialog(path, [&](QFileDialog& d) {
        CImportAudioPage* page = dynamic_cast<CBrowseAVIDialog&>(d).AudioPage();
        EXPECT_FALSE(page->HasAudio()->isChecked());
        // Browsing to a video without sound: told, and the box stays clear.
        SetFileDialogAnswer([&](QFileDialog& open) {
            EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_TRUE(open.nameFilters().front().startsWith("Audio File(s)"));
            open.selectFile(silent);
            // QFileDialog declares accept() protected, while QDialog has it public. The call
            // through the base is virtual and still runs the file dialog's own version.
            static_cast<QDialog&>(open).accept();
        });
        // This opens a second file dialog while the save dialog is still being answered; the
        // handler set just above answers it. The click returns after the chosen file has been
        // checked, so the results can be tested at once.
        page->BrowseButton()->click();
        EXPECT_EQ(messages, QStringList{noSound});
        EXPECT_FALSE(page->HasAudio()->isChecked());
        // The refused path stays in the edit and the page stays usable, so the user can correct
        // the entry.
        EXPECT_EQ(page->PathEdit()->text(), silent);
        EXPECT_TRUE(page->isEnabled());
        // A cancelled browse empties the path.
        SetFileDialogAnswer([](QFileDialog& open) { static_cast<QDialog&>(open).reject(); });
        page->BrowseButton()->click();
        EXPECT_EQ(page->AudioPath(), "");
        // The WAV typed into the edit is checked when the edit is left.
        page->PathEdit()->setText(wav);
        // setText does not emit editingFinished, so the signal is sent by hand to stand for
        // leaving the edit.
        emit page->PathEdit()->editingFinished();
        EXPECT_TRUE(page->HasAudio()->isChecked());
        // Still only the message about the silent video: accepting the WAV adds none.
        EXPECT_EQ(messages.size(), 1);
    });
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_AVI));
    const QString audio =
        RunTool("/usr/bin/ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                     "stream=codec_name,sample_rate", "-of", "default=nw=1", path});
    EXPECT_TRUE(audio.contains("codec_name=pcm_s16le")) << audio.toStdString();
    EXPECT_TRUE(audio.contains("sample_rate=22050")) << audio.toStdString();
    // The whole second of sound is there: its samples decoded, two bytes each.
    RunTool("/usr/bin/ffmpeg",
            {"-v", "error", "-y", "-i", path, "-map", "0:a", "-f", "s16le", dir.filePath("a.raw")});
    // Bytes / 2 gives samples and samples / 22050 gives seconds: 44100 bytes are exactly 1.0. The
    // margin of 0.01 s is about 220 samples.
    EXPECT_NEAR(double(QFileInfo(dir.filePath("a.raw")).size()) / 2 / 22050, 1.0, 0.01);
    // The sound is far longer than the three pictures, whose delays add up to 0.33 s, and must not
    // add frames to the video.
    EXPECT_TRUE(Probe(path, "v:0").contains("nb_read_frames=3"));

    // The video without sound left in the edit: the save says so and writes nothing.
    messages.clear();
    AnswerDialog(dir.filePath("never.avi"), [&](QFileDialog& d) {
        CImportAudioPage* page = dynamic_cast<CBrowseAVIDialog&>(d).AudioPage();
        // Without editingFinished the file is not checked at this point, so the single message
        // expected below has to come after the answer is given.
        page->PathEdit()->setText(silent);
    });
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_AVI));
    EXPECT_EQ(messages, QStringList{noSound});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("never.avi")));
}

TEST_F(VideoWebExport, TheSwfDialogsEncodingQualityAndRateReachTheMovie) {
    StartTransparent(3);
    // The delays 10, 11 and 12 hundredths: 1000 / 110 + 0.5 gives 9 frames a second.
    AnswerDialog(dir.filePath("lossless.swf"), [](QFileDialog& d) {
        auto& dialog = dynamic_cast<CBrowseSWFDialog&>(d);
        EXPECT_TRUE(dialog.LosslessRadio()->isChecked());
        EXPECT_FALSE(dialog.QualityRow()->isEnabled());
        // The mean delay is 110 ms: 1000 / 110 is 9.09, plus 0.5 is 9.59, cut to 9.
        EXPECT_EQ(dialog.FrameRateEdit()->value(), 9);
        EXPECT_EQ(dialog.QualityRow()->Edit()->text(), "90");
    });
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_SWF));
    AnswerDialog(dir.filePath("jpeg.swf"), [](QFileDialog& d) {
        auto& dialog = dynamic_cast<CBrowseSWFDialog&>(d);
        dialog.JpegRadio()->click();
        EXPECT_TRUE(dialog.QualityRow()->isEnabled());
        dialog.QualityRow()->Edit()->clear();
        QTest::keyClicks(dialog.QualityRow()->Edit(), "30");
        dialog.FrameRateEdit()->setValue(25);
    });
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_SWF));
    EXPECT_EQ(AppSettings().FlashEncode, 0);
    EXPECT_EQ(AppSettings().FlashJPGQuality, 30);

    // In the SWF format tags 20 and 36 define lossless bitmaps and tags 21 and 35 JPEG ones, the
    // second of each pair with transparency. A movie may use either tag of its own pair but none
    // of the other.
    const struct {
        const char* name;
        int rate;
        std::set<int> bitmapCodes;
    } movies[] = {{"lossless.swf", 9, {20, 36}}, {"jpeg.swf", 25, {21, 35}}};
    for (const auto& m : movies) {
        SCOPED_TRACE(m.name);
        const std::vector<uint8_t> bytes = FileBytes(dir.filePath(m.name));
        const animotra::test::SwfMovieInfo info = animotra::test::WalkSwf(bytes);
        ASSERT_TRUE(info.ok) << info.error;
        EXPECT_EQ(info.rate, m.rate);
        EXPECT_EQ(info.frameCount, 3);
        // Counted because the loop would also pass for a movie without a single bitmap.
        int bitmaps = 0;
        for (const animotra::test::SwfTag& t : info.tags)
            if (t.code == 20 || t.code == 21 || t.code == 35 || t.code == 36) {
                EXPECT_TRUE(m.bitmapCodes.count(t.code)) << t.code;
                ++bitmaps;
            }
        EXPECT_GT(bitmaps, 0);
    }

    // The next dialog starts on JPEG at the kept quality; a quality of 0 keeps it open.
    AnswerDialog(dir.filePath("refused.swf"), [](QFileDialog& d) {
        auto& dialog = dynamic_cast<CBrowseSWFDialog&>(d);
        EXPECT_TRUE(dialog.JpegRadio()->isChecked());
        EXPECT_EQ(dialog.QualityRow()->Edit()->text(), "30");
        dialog.QualityRow()->Edit()->clear();
        QTest::keyClicks(dialog.QualityRow()->Edit(), "0");
    });
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_SWF));
    EXPECT_EQ(messages, QStringList{"Please enter a quality from 1 to 100."});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("refused.swf")));
    // The refused 0 did not replace the quality kept from the last successful save.
    EXPECT_EQ(AppSettings().FlashJPGQuality, 30);
}

TEST_F(VideoWebExport, ExportHtmlWritesThePageAndThePictureItShows) {
    StartTransparent(2);
    // A name without an extension gets .htm, .html is kept as typed, and .gif is exchanged for
    // .htm so that page and picture don't share one file. The picture takes the page's base name,
    // with .swf when Flash is chosen.
    const struct {
        const char* typed;
        bool flash;
        const char* page;
        const char* picture;
    } cases[] = {
        {"site", false, "site.htm", "site.gif"},
        {"movie.html", true, "movie.html", "movie.swf"},
        // A page named like its GIF: the page gets its own extension.
        {"x.gif", false, "x.htm", "x.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        AnswerDialog(dir.filePath(c.typed), [&](QFileDialog& d) {
            auto& dialog = dynamic_cast<CBrowseHtmlDialog&>(d);
            // The third case follows the Flash one, so this also shows that the picture type falls
            // back to GIF in each new dialog.
            EXPECT_TRUE(dialog.GifRadio()->isChecked());
            if (c.flash) dialog.FlashRadio()->click();
        });
        ASSERT_TRUE(Choose({"File"}, ID_EXPORT_HTML));
        EXPECT_TRUE(proposed.endsWith("walk.htm")) << proposed.toStdString();
        const std::vector<uint8_t> page = FileBytes(dir.filePath(c.page));
        const std::filesystem::path picture = dir.filePath(c.picture).toStdString();
        // The expected text comes from the page builders themselves; what is tested is that the
        // export hands them the right picture path and canvas size, and writes the result
        // unchanged.
        const std::string want =
            c.flash ? FlashExportPage(picture, 24, 20) : GifExportPage(picture, 24, 20);
        EXPECT_EQ(std::string(page.begin(), page.end()), want);
        const std::vector<uint8_t> shown = FileBytes(dir.filePath(c.picture));
        ASSERT_GE(shown.size(), 3u);
        // FWS is the signature of an uncompressed SWF file; both GIF versions start with GIF.
        EXPECT_EQ(std::string(shown.begin(), shown.begin() + 3), c.flash ? "FWS" : "GIF");
    }
    // Exporting only writes files; opening the browser is left to the previews.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The dialog asks about the page the user named; the picture written beside it under another
// name is replaced only when the user says so.
TEST_F(VideoWebExport, ExportHtmlAsksBeforeReplacingThePictureBesideThePage) {
    StartTransparent(2);
    const QString gif = dir.filePath("site.gif"), page = dir.filePath("site.htm");
    const QByteArray mine = "not the animation";
    {
        // The inner block closes the file, and so flushes it, before the export looks at it.
        QFile f(gif);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mine);
    }
    // No must come first: it leaves the old file in place and no page behind, so Yes starts from
    // the same state.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        messages.clear();
        SetMessageBoxHandler([this, answer](QMessageBox::Icon, const QString& t,
                                            QMessageBox::StandardButtons buttons) {
            messages << t;
            // A box that does not offer the wanted button is answered with Ok, so an unexpected
            // message still returns and then fails the comparison of messages.
            return buttons.testFlag(answer) ? answer : QMessageBox::Ok;
        });
        AnswerDialog(page);
        ASSERT_TRUE(Choose({"File"}, ID_EXPORT_HTML));
        EXPECT_EQ(messages, QStringList{FormatMessage(IDS_REPLACE_EXISTING_FILE, gif)});
        const std::vector<uint8_t> shown = FileBytes(gif);
        if (answer == QMessageBox::No) {
            EXPECT_EQ(
                QByteArray(reinterpret_cast<const char*>(shown.data()), qsizetype(shown.size())),
                mine);
            // Refusing the picture gives up the whole export, so no page is left pointing at a
            // foreign file.
            EXPECT_FALSE(QFileInfo::exists(page));
        } else {
            ASSERT_GE(shown.size(), 3u);
            EXPECT_EQ(std::string(shown.begin(), shown.begin() + 3), "GIF");
            EXPECT_TRUE(QFileInfo::exists(page));
        }
    }
}

TEST_F(VideoWebExport, ThePreviewsOpenTheirPagesInTheBrowser) {
    StartTransparent(2);
    QAction* gif = MenuItem({"File"}, ID_PREVIEW_GIF_BROWSER);
    QAction* flash = MenuItem({"File"}, ID_PREVIEW_SWF_BROWSER);
    ASSERT_TRUE(gif && flash);
    EXPECT_EQ(gif->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G));
    EXPECT_EQ(flash->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    for (QAction* a : {gif, flash, MenuItem({"File"}, ID_EXPORT_HTML),
                       MenuItem(kSaveAs, ID_SAVE_AS_AVI), MenuItem(kSaveAs, ID_SAVE_AS_SWF)})
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    ASSERT_TRUE(Choose({"File"}, ID_PREVIEW_GIF_BROWSER));
    ASSERT_TRUE(Choose({"File"}, ID_PREVIEW_SWF_BROWSER));
    const std::filesystem::path& tmp = PrivateTempDir();
    const QString folder = QString::fromStdString(tmp.string());
    ASSERT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(folder + "/Giftemp.htm"),
                                   QUrl::fromLocalFile(folder + "/Flashtemp.htm")}));
    const std::vector<uint8_t> page = FileBytes(folder + "/Giftemp.htm");
    EXPECT_EQ(std::string(page.begin(), page.end()), GifPreviewPage(tmp / "Giftemp.gif", 24, 20));
    // The movie is FlashTemp.swf but its page is Flashtemp.htm; the different capitals matter on a
    // case-sensitive file system.
    EXPECT_EQ(animotra::test::WalkSwf(FileBytes(folder + "/FlashTemp.swf")).frameCount, 2);
    // The help goes through the same browser.
    ASSERT_TRUE(Choose({"Help"}, ID_HELP_TOPICS));
    // The two previews are still in the list, so the help page is the third entry, and the size is
    // checked before it is indexed.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_TRUE(opened[2].toLocalFile().endsWith("/help/index.html"))
        << opened[2].toString().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // No browser starts: each preview says which page it could not show.
    SetWebBrowserOpener([](const QUrl&) { return false; });
    // The command still counts as chosen when no browser starts; the failure shows only in the
    // message, which names the page, not the picture.
    ASSERT_TRUE(Choose({"File"}, ID_PREVIEW_GIF_BROWSER));
    ASSERT_TRUE(Choose({"File"}, ID_PREVIEW_SWF_BROWSER));
    EXPECT_EQ(messages, (QStringList{FormatMessage(IDS_NO_BROWSER, folder + "/Giftemp.htm"),
                                     FormatMessage(IDS_NO_BROWSER, folder + "/Flashtemp.htm")}));
}

}  // namespace
}  // namespace animotra::gui
