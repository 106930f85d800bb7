// The shell with the real document: start-up and command-line opening, the save and close
// prompts, the Edit menu following the undo history, the canvas and its current frame, the
// Preview page and drops of files.
#include "gui/app/document_shell.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <thread>

#include "../app_fixture.h"
#include "base/settings.h"
#include "gui/app/animotra_app.h"
#include "gui/app/animotra_view.h"
#include "gui/app/main_frame.h"
#include "gui/app/preview_page.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/io/open_file_ui.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/progress_status_bar.h"
#include "gui/platform/string_table.h"
#include "imageio/image_io.h"
#include "model/frame_object.h"
#include "raster/raster_util.h"
#include "raster/selection.h"

namespace animotra::gui {
namespace {

namespace fs = std::filesystem;

// An animation of one opaque square per frame, each frame showing its own square at (2, 2) and
// holding hidden placements of the others.
void MakeSquares(CAnimation& a, const std::vector<COLORREF>& colours, int size = 24) {
    a.m_nWidth = size;
    a.m_nHeight = size;
    a.m_nGifVersion = 2;
    for (COLORREF c : colours) {
        RefPtr<CFrameObject> object(new CFrameObject(0));
        object->SetImage(CreateSolidDIB(size - 4, size - 4, c, 255));
        a.m_objects.AddTail(object.get());
    }
    for (size_t k = 0; k < colours.size(); ++k) {
        RefPtr<CAnimFrame> frame(new CAnimFrame(10));
        for (size_t j = 0; j < colours.size(); ++j) {
            auto* p = new CObjectInstance;
            p->SetObject(a.m_objects.GetAt(int(j)));
            p->m_nLeft = p->m_nTop = 2;
            p->m_bVisible = j == k;
            frame->m_instances.AddTail(p);
        }
        a.AddFrame(frame.get());
    }
}

COLORREF PixelAt(const Image* img, int x, int y) {
    const uint8_t* p = DibPixel32(img, x, y);
    return RGB(p[2], p[1], p[0]);
}

struct DocShell : test::AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        const std::vector<COLORREF> colours{RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)};
        CAnimation a;
        MakeSquares(a, colours);
        gif = dir.filePath("walk.gif");
        project = dir.filePath("walk.amt");
        ASSERT_TRUE(WritePreviewGif(a, gif.toStdString()));
        ASSERT_TRUE(a.WriteProject(project.toStdString(), nullptr));
        SetMessageBoxHandler(
            [this](QMessageBox::Icon, const QString& t, QMessageBox::StandardButtons buttons) {
                messages << t;
                // The only Yes/No question: go on after a file of several that failed.
                return buttons == (QMessageBox::Yes | QMessageBox::No) ? goOn : answer;
            });
    }
    void Start(const QStringList& args = {}) {
        ASSERT_NO_FATAL_FAILURE(AppFixture::Start(args));
        canvas = frame->View()->EditPictureView();
        shell->promptSaveName = [this](const QString& proposed, bool) {
            proposals << proposed;
            return saveName;
        };
    }
    // Shows the Preview page and waits for its file: the write goes on a worker.
    void ShowPreview() {
        frame->View()->Tabs()->setCurrentIndex(3);
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return !frame->View()->PreviewPage()->IsWriting() &&
                       !(shell->PreviewWriter() && shell->PreviewWriter()->Busy());
            },
            60000));
    }
    // The composed canvas at zoom 1, as the view paints it over a cleared image.
    ImagePtr Composed() {
        ImagePtr img = DibCreate(Doc().m_nWidth, Doc().m_nHeight, 32, 0);
        canvas->ComposeVisible(img.get(), {0, 0});
        return img;
    }

    QString gif, project;
    CEditPictureView* canvas = nullptr;
    QStringList proposals;
    QMessageBox::StandardButton goOn = QMessageBox::Yes;
    std::optional<QString> saveName;
};

TEST_F(DocShell, StartsWithABlankDocumentShownOnTheCanvas) {
    Start();
    EXPECT_EQ(Doc().GetFrameCount(), 1);
    EXPECT_EQ(canvas->CurrentFrame(), Doc().GetFrame(0));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(test::ShownTitle(frame), "Untitled - Orvanta Animotra");
    EXPECT_EQ(g_pCurrentDoc, &Doc());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DocShell, OpensAProjectOrAGifNamedOnTheCommandLine) {
    for (const QString& path : {project, gif}) {
        SCOPED_TRACE(path.toStdString());
        Start({path});
        ASSERT_EQ(Doc().GetFrameCount(), 3);
        EXPECT_EQ(Doc().m_nWidth, 24);
        EXPECT_EQ(CheckCentralRule(Doc()), "");
        EXPECT_EQ(canvas->CurrentFrame(), Doc().GetFrame(0));
        EXPECT_EQ(test::ShownTitle(frame), QFileInfo(path).fileName() + " - Orvanta Animotra");
        EXPECT_EQ(app->RecentFiles().Files().front(), path);
        ImagePtr img = Composed();
        EXPECT_EQ(PixelAt(img.get(), 12, 12), RGB(255, 0, 0));
        EXPECT_EQ(PixelAt(img.get(), 0, 0), RGB(0, 0, 0));  // nothing drawn outside the square
        // Frames shown later come through the views' update.
        Doc().UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, Doc().GetFrame(2));
        EXPECT_EQ(PixelAt(Composed().get(), 12, 12), RGB(0, 0, 255));
        app.reset();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// A block of one palette colour at left, top, kept on screen by the next frame (disposal 1).
void SetSolidBlock(COrvSubImageBlock* b, int left, int top, int side, RGBQUAD colour) {
    b->left = left, b->top = top;
    b->graphicCtrlFlags = 1 << 2;
    b->delay = 10;
    b->image = DibCreate(side, side, 8, 2);
    DibPalette(b->image.get())[0] = colour;
    for (int y = 0; y < side; ++y) std::fill_n(DibRow(b->image.get(), y), side, uint8_t(0));
}

TEST_F(DocShell, AnOptimisedGifOpensWithEveryFrameAFullPicture) {
    // The way optimised GIFs are written: a full first frame, then only the pieces that change.
    const QString pieces = dir.filePath("pieces.gif");
    {
        COrvImageInfoPack pack;
        COrvGifExportData ex;
        pack.format = kFormatGIF;
        pack.width = pack.height = 24;
        pack.gifExportData = &ex;
        pack.path = pieces.toStdString();
        SetSolidBlock(&pack, 0, 0, 24, {0, 0, 255, 0});
        SetSolidBlock(pack.AppendBlock(std::make_unique<COrvSubImageBlock>()), 4, 4, 6,
                      {255, 0, 0, 0});
        SetSolidBlock(pack.AppendBlock(std::make_unique<COrvSubImageBlock>()), 16, 16, 4,
                      {0, 255, 0, 0});
        ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
    }
    Start({pieces});
    ASSERT_EQ(Doc().GetFrameCount(), 3);
    EXPECT_EQ(CheckCentralRule(Doc()), "");
    struct Seen {
        int frame, x, y;
        COLORREF colour;
    } seen[] = {
        {0, 1, 1, RGB(255, 0, 0)}, {0, 6, 6, RGB(255, 0, 0)},   {1, 1, 1, RGB(255, 0, 0)},
        {1, 6, 6, RGB(0, 0, 255)}, {1, 22, 22, RGB(255, 0, 0)}, {2, 1, 1, RGB(255, 0, 0)},
        {2, 6, 6, RGB(0, 0, 255)}, {2, 17, 17, RGB(0, 255, 0)}, {2, 22, 2, RGB(255, 0, 0)},
    };
    for (const Seen& s : seen) {
        SCOPED_TRACE(testing::Message() << "frame " << s.frame << " at " << s.x << "," << s.y);
        Doc().UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, Doc().GetFrame(s.frame));
        EXPECT_EQ(PixelAt(Composed().get(), s.x, s.y), s.colour);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(DocShell, AFileThatCannotBeReadIsReportedAndEndsStartUp) {
    const QString broken = dir.filePath("broken.gif");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("GIF89a not really");
    f.close();
    app = std::make_unique<CAnimotraApp>();
    StartOptions opt{dir.filePath("s.ini"), false, false, dir.filePath("data")};
    EXPECT_FALSE(app->InitInstance({broken}, opt));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("broken.gif"));
}

struct NamedAction : CUndoAction {
    explicit NamedAction(std::string name) { m_strName = std::move(name); }
    bool Undo() override {
        m_strName = "Redo Move Object";
        return true;
    }
    bool Redo() override {
        m_strName = "Undo Move Object";
        return true;
    }
};

TEST_F(DocShell, TheEditMenuFollowsTheDocumentsUndoHistory) {
    Start();
    QAction* undo = frame->Router().ActionFor(ID_EDIT_UNDO);
    QAction* redo = frame->Router().ActionFor(ID_EDIT_REDO);
    frame->Router().UpdateAll();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "Can't &Undo");  // the part after the line break is the tooltip
    EXPECT_EQ(undo->toolTip(), "Can't Undo");
    Doc().m_undoManager.PushAction(std::make_unique<NamedAction>("Undo Move Object"));
    frame->Router().UpdateAll();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "Undo Move Object");
    undo->trigger();
    EXPECT_FALSE(Doc().IsModified()) << "back to the state it started in";
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text(), "Redo Move Object");
    frame->View()->Tabs()->setCurrentIndex(2);
    frame->Router().UpdateAll();
    EXPECT_FALSE(redo->isEnabled());
}

TEST_F(DocShell, APsdWithLayersAsksHowToImportItAndKeepsTheAnswer) {
    const QString psd = dir.filePath("layers.psd");
    {
        COrvImageInfoPack pack;
        pack.format = kFormatPSD;
        pack.path = psd.toStdString();
        pack.image = DibCreate(20, 12, 24, 0);
        for (int i = 0; i < 2; ++i) {
            auto b = std::make_unique<COrvPsdSubImgBlock>();
            b->image = CreateSolidDIB(6, 5, RGB(200, 40 * i, 0), 255);
            b->name = "L" + std::to_string(i);
            b->left = 3 + 8 * i, b->top = 2;
            pack.AppendBlock(std::move(b));
        }
        ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
    }
    Start();  // loads the settings, so they are set after it
    AppSettings().ShowPSDOpenFashionTip = 1;
    AppSettings().PSDOpenFashion = 1;
    int asked = 0, incoming = -1;
    bool incomingShow = false;
    shell->OpenFileUi().askPsd = [&](int& fashion, bool& showNextTime) {
        ++asked;
        incoming = fashion;
        incomingShow = showNextTime;
        fashion = 0;  // the layers as objects, and no more questions
        showNextTime = false;
    };
    ASSERT_TRUE(app->OpenDocumentFile(psd));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(incoming, 1);
    EXPECT_TRUE(incomingShow);
    EXPECT_EQ(AppSettings().PSDOpenFashion, 0);
    EXPECT_EQ(AppSettings().ShowPSDOpenFashionTip, 0);
    ASSERT_EQ(Doc().GetFrameCount(), 1);
    EXPECT_EQ(Doc().m_objects.GetCount(), 2);  // the two layers, no flattened picture besides
    EXPECT_EQ(CheckCentralRule(Doc()), "");

    // The stored answer holds without asking again; the other choice gives one picture.
    ASSERT_TRUE(app->OpenDocumentFile(psd));
    EXPECT_EQ(Doc().m_objects.GetCount(), 2);
    AppSettings().PSDOpenFashion = 1;
    ASSERT_TRUE(app->OpenDocumentFile(psd));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(Doc().GetFrameCount(), 1);
    EXPECT_EQ(Doc().m_objects.GetCount(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST(PsdImportDialog, OkStoresBothAnswersAndClosingOtherwiseLeavesThem) {
    test::App();
    int fashion = 1;
    bool showNextTime = true;
    {
        CPsdImportDialog dialog(fashion, showNextTime);
        const auto radios = dialog.findChildren<QRadioButton*>();
        ASSERT_EQ(radios.size(), 2);
        EXPECT_FALSE(radios[0]->isChecked());
        EXPECT_TRUE(radios[1]->isChecked());
        radios[0]->setChecked(true);
        dialog.reject();
    }
    EXPECT_EQ(fashion, 1);
    EXPECT_TRUE(showNextTime);
    CPsdImportDialog dialog(fashion, showNextTime);
    auto* again = dialog.findChild<QCheckBox*>();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isChecked());
    dialog.findChildren<QRadioButton*>()[0]->setChecked(true);
    again->setChecked(false);
    dialog.accept();
    EXPECT_EQ(fashion, 0);
    EXPECT_FALSE(showNextTime);
}

// The title's modified mark follows the undo history: undoing back to what was saved clears
// it, redoing away from it sets it again, and a save moves the point it is measured from.
TEST_F(DocShell, UndoingBackToTheSavedStateClearsTheModifiedMark) {
    Start({project});
    const QString clean = "walk.amt - Orvanta Animotra", marked = "walk.amt* - Orvanta Animotra";
    const auto run = [&](int id) {
        ASSERT_TRUE(frame->Router().Execute(id));
        frame->Router().UpdateAll();
    };
    EXPECT_EQ(test::ShownTitle(frame), clean);
    const struct {
        int command;
        QString title;
    } steps[] = {
        {ID_FRAMES_ADD, marked}, {ID_FRAMES_ADD, marked}, {ID_EDIT_UNDO, marked},
        {ID_EDIT_UNDO, clean},   {ID_EDIT_REDO, marked},  {ID_FILE_SAVE, clean},
        {ID_EDIT_UNDO, marked},  {ID_EDIT_REDO, clean},   {ID_EDIT_UNDO, marked},
        {ID_FRAMES_ADD, marked},  // the saved state is now out of the history's reach
        {ID_EDIT_UNDO, marked},
    };
    int k = 0;
    for (const auto& step : steps) {
        run(step.command);
        EXPECT_EQ(test::ShownTitle(frame), step.title) << "step " << k;
        ++k;
    }
}

TEST_F(DocShell, AnAviOpensWithOneFrameForEachVideoFrame) {
    // Open AVI hands its file to the same open road as Open.
    const QString avi = dir.filePath("clip.avi");
    ASSERT_EQ(QProcess::execute("/usr/bin/ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                                    "testsrc=size=16x8:rate=25", "-frames:v", "5",
                                                    "-c:v", "rawvideo", "-pix_fmt", "bgr24", avi}),
              0);
    Start({avi});
    ASSERT_EQ(Doc().GetFrameCount(), 5);
    EXPECT_EQ(Doc().m_nWidth, 16);
    EXPECT_EQ(Doc().m_nHeight, 8);
    for (CAnimFrame* f : Doc().Frames()) EXPECT_EQ(f->m_nDelay, 4);  // 25 frames a second
    EXPECT_EQ(CheckCentralRule(Doc()), "");
    EXPECT_EQ(test::ShownTitle(frame), "clip.avi - Orvanta Animotra");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(DocShell, ASaveProposesAProjectNameAndRecordsIt) {
    Start({gif});
    saveName = dir.filePath("saved.gif");  // the manager forces the project extension
    ASSERT_TRUE(frame->Router().Execute(ID_FILE_SAVE));
    // An image is never overwritten by a project: the prompt starts from its name.
    EXPECT_EQ(proposals, QStringList{gif});
    const QString saved = dir.filePath("saved.amt");
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(QString::fromStdString(Doc().GetPathName().string()), saved);
    EXPECT_EQ(test::ShownTitle(frame), "saved.amt - Orvanta Animotra");
    EXPECT_EQ(app->RecentFiles().Files().front(), saved);
    proposals.clear();
    ASSERT_TRUE(frame->Router().Execute(ID_FILE_SAVE));  // a project saves in place
    EXPECT_TRUE(proposals.isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    saveName = dir.filePath("no/such/folder/x.amt");
    Doc().SetModifiedFlag(true);
    ASSERT_TRUE(frame->Router().Execute(ID_FILE_SAVE_AS));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], FormatMessage(IDS_SAVE_FAILED, *saveName));
    EXPECT_TRUE(Doc().IsModified());
    saveName.reset();
    messages.clear();
    ASSERT_TRUE(frame->Router().Execute(ID_FILE_SAVE_AS));
    EXPECT_TRUE(messages.isEmpty());  // a cancelled prompt is no failure
}

TEST_F(DocShell, AModifiedDocumentAsksBeforeItIsReplacedOrTheWindowCloses) {
    Start({project});
    frame->show();
    CAnimFrame* before = Doc().GetFrame(0);
    Doc().SetModifiedFlag(true);
    answer = QMessageBox::Cancel;
    EXPECT_FALSE(app->OpenDocumentFile(gif));
    EXPECT_EQ(Doc().GetFrame(0), before);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], FormatMessage(IDS_ASK_TO_SAVE, project));

    answer = QMessageBox::No;
    app->OnFileNew();  // the start-up used the first New; this one would show the dialog
    EXPECT_EQ(Doc().GetFrameCount(), 1);
    EXPECT_FALSE(Doc().IsModified());

    Doc().SetModifiedFlag(true);
    answer = QMessageBox::Yes;
    saveName = dir.filePath("kept");
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("kept.amt")));
    EXPECT_EQ(proposals.back(), "Untitled.amt");
}

TEST_F(DocShell, OnlyTheCanvasUpdateChoosesTheFrameAndStalePlacementsAreNeverRead) {
    Start({project});
    CAnimFrame* f0 = Doc().GetFrame(0);
    CAnimFrame* f1 = Doc().GetFrame(1);
    CObjectInstance* red = f0->m_instances.GetAt(0);
    canvas->AttachTracker(red);
    EXPECT_EQ(canvas->TrackedInstance(), red);
    Doc().UpdateAllViews(nullptr, HINT_OBJECTS_CHANGED, nullptr);
    EXPECT_EQ(canvas->TrackedInstance(), red);  // visible and still in the frame
    Doc().UpdateAllViews(nullptr, HINT_FRAME_OBJECTS_CHANGED, f1);
    EXPECT_EQ(canvas->CurrentFrame(), f1);
    EXPECT_EQ(canvas->TrackedInstance(), nullptr);
    EXPECT_EQ(Doc().m_session.trackerTarget.get(), nullptr);

    // A stroke whose placement leaves the frame: the canvas must not read it any more.
    Doc().UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, f0);
    canvas->BeginStroke(red);
    canvas->AttachTracker(red);
    EXPECT_EQ(canvas->StrokeTarget(), red);
    f0->m_instances.RemoveAt(0);  // the list dropped its reference; the canvas keeps one
    EXPECT_EQ(canvas->StrokeTarget(), nullptr);
    EXPECT_EQ(canvas->TrackedInstance(), nullptr);
    EXPECT_EQ(PixelAt(Composed().get(), 12, 12), RGB(0, 0, 0));
    canvas->EndStroke();
    canvas->ResetEditState();
}

TEST_F(DocShell, TheCanvasDrawsTheSelectedObjectsOutlineAndThePixelSelection) {
    Start({project});
    CAnimFrame* f0 = Doc().GetFrame(0);
    ImagePtr plain = Composed();
    Doc().m_selectedObjects.AddTail(f0->m_instances.GetAt(0)->GetObject());
    Doc().UpdateAllViews(nullptr, HINT_OBJECTS_CHANGED, nullptr);
    EXPECT_EQ(shell->CurrentObject(), f0->m_instances.GetAt(0));  // given to the properties bar
    ImagePtr outlined = Composed();
    int changed = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            changed += PixelAt(plain.get(), x, y) != PixelAt(outlined.get(), x, y);
    EXPECT_GT(changed, 0);
    EXPECT_EQ(PixelAt(outlined.get(), 12, 12), RGB(255, 0, 0));  // the inside is untouched

    // The marker advances only while the current frame shows the current object.
    const int phase = app->MarkerPhase();
    canvas->OnMarkerTimer();
    EXPECT_EQ(app->MarkerPhase(), (phase + 1) % 6);
    Doc().UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, Doc().GetFrame(1));
    canvas->OnMarkerTimer();
    EXPECT_EQ(app->MarkerPhase(), (phase + 1) % 6);
    Doc().m_selectedObjects.ReleaseAll();

    auto sel = std::make_shared<COrvObjSelection>();
    ASSERT_NE(sel->CreateRectanleSelection(4, 4, 10, 10, 1), 0);
    Doc().m_session.pixelSelection = sel;
    ImagePtr withSelection = Composed();
    ImagePtr without = (Doc().m_session.pixelSelection.reset(), Composed());
    int outline = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if (PixelAt(withSelection.get(), x, y) != PixelAt(without.get(), x, y)) {
                ++outline;
                EXPECT_TRUE(x >= 3 && x <= 10 && y >= 3 && y <= 10) << x << "," << y;
            }
    EXPECT_GT(outline, 0);
}

TEST_F(DocShell, PreviewWritesAPrivateGifAndShowsNothingStaleAfterAFailure) {
    Start({project});
    CPreviewGIFView* page = frame->View()->PreviewPage();
    ShowPreview();
    ASSERT_FALSE(page->IsEmpty());
    EXPECT_TRUE(messages.isEmpty());
    const fs::path written = page->Url().toLocalFile().toStdString();
    EXPECT_EQ(written.parent_path(), PrivateTempDir());
    EXPECT_TRUE(fs::file_size(written) > 0);
    frame->View()->Tabs()->setCurrentIndex(0);
    EXPECT_TRUE(page->IsEmpty());

    // A document that cannot be written: the page must not go on showing the last animation.
    while (Doc().GetFrameCount() > 0) Doc().RemoveFrameAt(0);
    Doc().SetModifiedFlag(true);  // as every edit does
    ShowPreview();
    EXPECT_TRUE(page->IsEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              FormatMessage(IDS_SAVE_FAILED, QString::fromStdString(PreviewGifPath().string())));
    EXPECT_EQ(frame->View()->WorkspaceMode(), 3);
    frame->View()->Tabs()->setCurrentIndex(0);
}

// The page behind the animation takes the matte colour, as a browser shows the exported page;
// without a matte it is white, and so is the empty page after leaving.
TEST_F(DocShell, PreviewPageShowsTheMatteColour) {
    Start({project});
    CPreviewGIFView* page = frame->View()->PreviewPage();
    const struct {
        COLORREF matte;
        QColor shown;
    } cases[] = {
        {0x000000, Qt::black}, {0x1000000, Qt::white}, {0x00AB1234, QColor(0x34, 0x12, 0xAB)}};
    for (const auto& c : cases) {
        Doc().m_clrMatte = c.matte;
        ShowPreview();
        ASSERT_FALSE(page->IsEmpty());
        EXPECT_EQ(page->PageColor(), c.shown) << c.matte;
        EXPECT_EQ(page->grab().toImage().pixelColor(1, 1), c.shown) << c.matte;
        frame->View()->Tabs()->setCurrentIndex(0);
        EXPECT_EQ(page->PageColor(), QColor(Qt::white));
    }
}

// The Preview page writes its file again only after the animation changed, saying so in the
// page while it writes.
TEST_F(DocShell, PreviewRewritesOnlyAfterAChange) {
    Start({project});
    CPreviewGIFView* page = frame->View()->PreviewPage();
    frame->View()->Tabs()->setCurrentIndex(3);
    EXPECT_TRUE(page->IsWriting());
    EXPECT_TRUE(page->IsEmpty());
    EXPECT_FALSE(page->text().isEmpty());
    ShowPreview();
    const QString written = page->Url().toLocalFile();
    ASSERT_FALSE(written.isEmpty());
    EXPECT_FALSE(page->IsWriting());
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000);
    const auto stamp = [&] {
        QFile f(written);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    stamp();
    frame->View()->Tabs()->setCurrentIndex(0);
    frame->View()->Tabs()->setCurrentIndex(3);
    // The same animation: the same file, shown at once.
    EXPECT_FALSE(page->IsWriting());
    EXPECT_FALSE(page->IsEmpty());
    ShowPreview();
    EXPECT_EQ(QFileInfo(written).lastModified(), old);
    frame->View()->Tabs()->setCurrentIndex(0);
    ASSERT_TRUE(frame->Router().Execute(ID_FRAMES_ADD));
    ShowPreview();
    EXPECT_NE(QFileInfo(written).lastModified(), old);
    stamp();
    frame->View()->Tabs()->setCurrentIndex(0);
    ASSERT_TRUE(frame->Router().Execute(ID_EDIT_UNDO));  // undoing is a change too
    ShowPreview();
    EXPECT_NE(QFileInfo(written).lastModified(), old);
    frame->View()->Tabs()->setCurrentIndex(0);
}

// A long animation is written while the window goes on: a timer keeps ticking through the
// write, which runs on another thread, and a change made meanwhile ends in the newest file.
TEST_F(DocShell, PreviewWritesOnAWorkerAndEndsWithTheNewestRevision) {
    Start({project});
    {
        CAnimation& a = Doc();
        while (a.GetFrameCount() > 0) a.RemoveFrameAt(0);
        a.m_nWidth = 400;
        a.m_nHeight = 300;
        a.m_nGifVersion = 2;
        uint32_t seed = 12345;
        for (int k = 0; k < 200; ++k) {
            RefPtr<CFrameObject> object(new CFrameObject(0));
            ImagePtr img = DibCreate(400, 300, 32, 0);
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 400; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    uint8_t* p = DibPixel32(img.get(), x, y);
                    p[0] = uint8_t(seed >> 24);
                    p[1] = uint8_t(seed >> 16);
                    p[2] = uint8_t(x + k);
                    p[3] = 255;
                }
            object->SetImage(std::move(img));
            a.m_objects.AddTail(object.get());
            RefPtr<CAnimFrame> f(new CAnimFrame(5));
            auto* p = new CObjectInstance;
            p->SetObject(object.get());
            p->m_bVisible = true;
            f->m_instances.AddTail(p);
            a.AddFrame(f.get());
        }
        Doc().SetModifiedFlag(true);  // as every edit does
    }
    ASSERT_EQ(Doc().GetFrameCount(), 200);
    CPreviewGIFView* page = frame->View()->PreviewPage();
    frame->View()->Tabs()->setCurrentIndex(3);
    ASSERT_NE(shell->PreviewWriter(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shell->PreviewWriter()->Writing(); }, 5000));

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (shell->PreviewWriter()->Writing()) ++ticks;
    });
    ticker.start(1);
    // A change while the first file is written: that file is out of date once it is done.
    frame->View()->Tabs()->setCurrentIndex(0);
    ASSERT_TRUE(frame->Router().Execute(ID_FRAMES_ADD));
    frame->View()->Tabs()->setCurrentIndex(3);
    EXPECT_TRUE(page->IsWriting());
    ASSERT_TRUE(shell->PreviewWriter()->Writing());  // still the first write
    ShowPreview();
    ticker.stop();
    EXPECT_GT(ticks, 10);
    EXPECT_NE(shell->PreviewWriter()->LastWriteThread(), std::this_thread::get_id());
    EXPECT_NE(shell->PreviewWriter()->LastWriteThread(), std::thread::id());
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_FALSE(page->IsEmpty());
    QImageReader reader(page->Url().toLocalFile());
    EXPECT_EQ(reader.imageCount(), 201);
    frame->View()->Tabs()->setCurrentIndex(0);
}

TEST(PreviewUrl, LocalPathsArePercentEncoded) {
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/tmp/animotra-x/giftemp.gif", "file:///tmp/animotra-x/giftemp.gif"},
        {"/tmp/a b/c#1%.gif", "file:///tmp/a%20b/c%231%25.gif"},
        {"/tmp/\xc3\xa9t\xc3\xa9/x?.gif", "file:///tmp/%C3%A9t%C3%A9/x%3F.gif"},
    };
    for (const auto& c : cases) EXPECT_EQ(PreviewUrlText(c.path).toStdString(), c.url) << c.path;
}

TEST_F(DocShell, DroppedFilesOpenOrImportAndAllFailuresKeepTheDocument) {
    Start({project});
    const QString second = dir.filePath("second.gif");
    {
        CAnimation b;
        MakeSquares(b, {RGB(9, 9, 9), RGB(90, 90, 90)}, 30);
        ASSERT_TRUE(WritePreviewGif(b, second.toStdString()));
    }
    AppSettings().ShowDragedFileTip = 0;
    AppSettings().HandlingDragedFile = 1;  // several files on an animation open as a new one
    Doc().SetModifiedFlag(true);
    answer = QMessageBox::Cancel;
    frame->DropUrls({QUrl::fromLocalFile(gif), QUrl::fromLocalFile(second)});
    EXPECT_EQ(Doc().GetFrameCount(), 3);  // asked to save first, and cancelled
    ASSERT_EQ(messages.size(), 1);

    // A file that fails asks whether to go on; No keeps what was read before it.
    answer = QMessageBox::No;
    goOn = QMessageBox::No;
    messages.clear();
    const QString none = dir.filePath("none.png");
    frame->DropUrls(
        {QUrl::fromLocalFile(gif), QUrl::fromLocalFile(none), QUrl::fromLocalFile(second)});
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], FormatMessage(IDS_IMPORT_FAILED_GO_ON, QFileInfo(none).fileName()));
    EXPECT_EQ(Doc().GetFrameCount(), 3);

    goOn = QMessageBox::Yes;
    messages.clear();
    frame->DropUrls({QUrl::fromLocalFile(gif), QUrl::fromLocalFile(none),
                     QUrl::fromLocalFile(project), QUrl::fromLocalFile(second)});
    EXPECT_EQ(messages.size(), 2);  // the save question and the one failed file
    ASSERT_EQ(Doc().GetFrameCount(), 8);
    EXPECT_EQ(Doc().m_objects.GetCount(), 8);
    EXPECT_EQ(Doc().m_nWidth, 30);
    EXPECT_EQ(CheckCentralRule(Doc()), "");
    EXPECT_TRUE(Doc().IsModified());
    // Named after the first file, as the user knows it; a save asks for the project's name.
    EXPECT_EQ(QString::fromStdString(Doc().GetPathName().string()), gif);
    EXPECT_EQ(test::ShownTitle(frame), QFileInfo(gif).fileName() + "* - Orvanta Animotra");
    EXPECT_EQ(canvas->CurrentFrame(), Doc().GetFrame(0));
    // Each frame shows its own square only, whichever file it came from.
    for (CAnimFrame* f : Doc().Frames()) EXPECT_EQ(f->CountVisibleInstances(), 1);
    EXPECT_EQ(PixelAt(Composed().get(), 12, 12), RGB(255, 0, 0));
    Doc().UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, Doc().GetFrame(7));
    EXPECT_EQ(PixelAt(Composed().get(), 12, 12), RGB(90, 90, 90));

    CAnimFrame* kept = Doc().GetFrame(0);
    messages.clear();
    const QString a = dir.filePath("a.png"), b = dir.filePath("b.png");
    frame->DropUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    EXPECT_EQ(Doc().GetFrame(0), kept);
    EXPECT_EQ(Doc().GetFrameCount(), 8);
    EXPECT_EQ(messages.back(), LoadStringText(IDS_ALL_FILES_FAILED));

    Doc().SetModifiedFlag(false);
    messages.clear();
    frame->DropUrls({QUrl::fromLocalFile(second)});
    EXPECT_EQ(Doc().GetFrameCount(), 2);
    EXPECT_EQ(test::ShownTitle(frame), "second.gif - Orvanta Animotra");
    EXPECT_TRUE(messages.isEmpty());
}

// The drop's default answer adds the files as frames after the current frame, through the
// same road as the Frames menu, and Undo takes them away again.
TEST_F(DocShell, DroppedFilesAreAddedAsFramesByDefault) {
    Start({gif});
    const QString second = dir.filePath("second.gif");
    {
        CAnimation b;
        MakeSquares(b, {RGB(9, 9, 9), RGB(90, 90, 90)});
        ASSERT_TRUE(WritePreviewGif(b, second.toStdString()));
    }
    int questions = 0;
    app->dropQuestion = [&] {
        ++questions;
        return true;
    };
    ASSERT_EQ(AppSettings().HandlingDragedFile, 0);
    CAnimFrame* first = Doc().GetFrame(0);
    frame->DropUrls({QUrl::fromLocalFile(second), QUrl::fromLocalFile(dir.filePath("none.gif"))});
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(Doc().GetFrameCount(), 5);
    EXPECT_EQ(Doc().GetFrame(0), first);
    EXPECT_EQ(CheckCentralRule(Doc()), "");
    EXPECT_TRUE(Doc().IsModified());
    // The canvas shows the last frame added; the file that is not there says why.
    EXPECT_EQ(canvas->CurrentFrame(), Doc().GetFrame(2));
    EXPECT_EQ(PixelAt(Composed().get(), 12, 12), RGB(90, 90, 90));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], FormatMessage(IDS_CANNOT_OPEN_FILE, "none.gif") + "\n" +
                               LoadStringText(IDS_OPEN_REASON_UNREADABLE));
    frame->Router().UpdateAll();
    EXPECT_EQ(test::ShownTitle(frame), "walk.gif* - Orvanta Animotra");
    ASSERT_TRUE(frame->Router().Execute(ID_EDIT_UNDO));
    EXPECT_EQ(Doc().GetFrameCount(), 3);
    // Cancel in the question takes nothing in.
    app->dropQuestion = [&] { return ++questions, false; };
    frame->DropUrls({QUrl::fromLocalFile(second)});
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(Doc().GetFrameCount(), 3);
    // Without the question the choice stored holds.
    AppSettings().ShowDragedFileTip = 0;
    frame->DropUrls({QUrl::fromLocalFile(second)});
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(Doc().GetFrameCount(), 5);
}

// A file that cannot be opened says why under the message, and the status bar does not go on
// saying that it is being loaded.
TEST_F(DocShell, AFailedOpenSaysWhyAndLeavesNoLoadingText) {
    Start();
    const QString cut = dir.filePath("cut.gif");
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GIF89a\x10\x00");
    }
    const QString ready = frame->StatusBar()->PaneText(0);
    const struct {
        QString path;
        int reason;
    } cases[] = {
        {cut, IDS_OPEN_REASON_DAMAGED},
        {dir.filePath("gone.png"), IDS_OPEN_REASON_UNREADABLE},
        {dir.filePath("notes.txt"), IDS_PICTURE_KIND_UNSUPPORTED},
        {dir.filePath("half.amt"), IDS_OPEN_REASON_DAMAGED},
    };
    {
        QFile whole(project), half(cases[3].path);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && half.open(QIODevice::WriteOnly));
        half.write(whole.read(whole.size() / 2));
    }
    {
        QFile f(cases[2].path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("text");
    }
    for (const auto& c : cases) {
        messages.clear();
        EXPECT_FALSE(app->OpenDocumentFile(c.path));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], FormatMessage(IDS_CANNOT_OPEN_FILE, QFileInfo(c.path).fileName()) +
                                   "\n" + LoadStringText(c.reason));
        EXPECT_EQ(frame->StatusBar()->PaneText(0).toStdString(), ready.toStdString())
            << c.path.toStdString();
        EXPECT_TRUE(frame->StatusBar()->Progress()->geometry().isEmpty());
    }
    ASSERT_TRUE(app->OpenDocumentFile(project));
    EXPECT_EQ(frame->StatusBar()->PaneText(0).toStdString(), ready.toStdString());
}

TEST_F(DocShell, RecentFilesFollowOpensAndAreWrittenAtExit) {
    Start();
    ASSERT_TRUE(app->OpenDocumentFile(project));
    ASSERT_TRUE(app->OpenDocumentFile(gif));
    EXPECT_FALSE(app->OpenDocumentFile(dir.filePath("missing.gif")));
    EXPECT_EQ(app->RecentFiles().Files(), (QStringList{gif, project}));
    QMenu* menu = frame->RecentFilesMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions()[1]->trigger();  // reopens the project
    EXPECT_EQ(QString::fromStdString(Doc().GetPathName().string()), project);
    EXPECT_EQ(app->RecentFiles().Files(), (QStringList{project, gif}));
    EXPECT_EQ(app->ExitInstance(), 0);
    QSettings ini(dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Recent File List/File1").toString(), project);
    EXPECT_EQ(ini.value("Recent File List/File2").toString(), gif);
    ini.beginGroup("Default");
    EXPECT_EQ(size_t(ini.childKeys().size()), SettingsTable().size());
}

}  // namespace
}  // namespace animotra::gui

namespace animotra::gui {
namespace {

TEST_F(DocShell, ThePointerPositionShowsInCanvasPixelsInTheStatusBar) {
    Start({project});
    frame->resize(900, 700);
    frame->show();
    canvas->SetZoom(2);
    const Rect box = canvas->ImageRect();
    ASSERT_EQ(box.Width(), 48);
    const auto moveTo = [&](int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y),
                         canvas->viewport()->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(canvas->viewport(), &move);
        return frame->StatusBar()->PaneText(3);
    };
    EXPECT_EQ(moveTo(box.left + 11, box.top + 7), " x=5 y=3");
    // Left of and above the canvas is outside it, not pixel 0.
    EXPECT_EQ(moveTo(box.left - 1, box.top - 3), " x=-1 y=-2");
    canvas->SetZoom(-2);
    const Rect small = canvas->ImageRect();
    EXPECT_EQ(moveTo(small.left + 5, small.top + 1), " x=10 y=2");

    // A double click picks the object under the pointer as the only selected one.
    const auto doubleClick = [&](int x, int y) {
        const QPointF at(x, y);
        QMouseEvent click(QEvent::MouseButtonDblClick, at, canvas->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas->viewport(), &click);
    };
    CObjectInstance* red = Doc().GetFrame(0)->m_instances.GetAt(0);
    Doc().m_selectedObjects.AddTail(Doc().GetFrame(0)->m_instances.GetAt(1)->GetObject());
    doubleClick(small.left, small.top);  // canvas pixel 0,0: nothing there
    EXPECT_EQ(Doc().m_selectedObjects.GetCount(), 1);
    doubleClick(small.left + 6, small.top + 6);
    ASSERT_EQ(Doc().m_selectedObjects.GetCount(), 1);
    EXPECT_EQ(Doc().m_selectedObjects.GetHead(), red->GetObject());
    EXPECT_EQ(shell->CurrentObject(), red);
}

}  // namespace
}  // namespace animotra::gui
