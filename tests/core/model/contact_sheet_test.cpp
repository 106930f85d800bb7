// Writes contact sheets of shapes, gradients, shadows and resampling filters as PNG files for a
// person to look over; the checks here only make sure every tile drew something.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "model/frame_object.h"
#include "model/shape.h"
#include "raster/transform_image.h"

namespace animotra {
namespace {

// Side of a tile in pixels. Sheet sizes, centring and the clipping in Put derive from it: a 6 by 2
// sheet comes out 1020 by 340.
constexpr int kTile = 170;

// The environment variable picks the base folder; when it is unset or empty, test_output under the
// working directory is used. create_directories makes missing parents and accepts a folder that
// already exists, so repeated runs work.
std::filesystem::path SheetDir() {
    const char* env = std::getenv("ANIMOTRA_TEST_OUTPUT");
    std::filesystem::path dir =
        env && *env ? std::filesystem::path(env) : std::filesystem::current_path() / "test_output";
    dir /= "render_contact_sheet";
    std::filesystem::create_directories(dir);
    return dir;
}

// A sheet of tiles on a checkerboard, so transparency shows.
struct Sheet {
    int cols, rows;
    ImagePtr img;
    // The picture starts with alpha 255 and the loop writes the three colour bytes alone, so the
    // sheet stays opaque.
    Sheet(int c, int r) : cols(c), rows(r), img(CreateSolidDIB(c * kTile, r * kTile, 0, 255)) {
        for (int y = 0; y < r * kTile; ++y)
            for (int x = 0; x < c * kTile; ++x) {
                uint8_t* p = DibPixel32(img.get(), x, y);
                // Squares of 8 pixels: (0, 0) gives an even sum and 205, (8, 0) an odd one and
                // 235. 170 is not a multiple of 8, so the pattern runs on across tile borders.
                const uint8_t v = ((x / 8 + y / 8) % 2) ? 235 : 205;
                p[0] = p[1] = p[2] = v;
            }
    }
    // Straight-alpha source-over of pic with its top-left at (x, y) of tile (col, row).
    void Put(int col, int row, const Image* pic, int x, int y) {
        if (!pic) return;
        for (int sy = 0; sy < DibHeight(pic); ++sy)
            for (int sx = 0; sx < DibWidth(pic); ++sx) {
                const int dx = col * kTile + x + sx, dy = row * kTile + y + sy;
                // Clipping to the tile keeps a large picture out of its neighbours and, for a col
                // and row inside the grid, keeps the write inside the sheet.
                if (dx < col * kTile || dy < row * kTile || dx >= (col + 1) * kTile ||
                    dy >= (row + 1) * kTile)
                    continue;
                const uint8_t* s = DibPixel32(pic, sx, sy);
                uint8_t* d = DibPixel32(img.get(), dx, dy);
                // The division rounds down: 200 at alpha 128 over 205 gives (25600 + 26035) / 255
                // = 202. The sheet's own alpha is left alone.
                for (int c = 0; c < 3; ++c)
                    d[c] = uint8_t((s[c] * s[3] + d[c] * (255 - s[3])) / 255);
            }
    }
    // A picture larger than the tile gets a negative offset and is cropped evenly: one 200 wide
    // starts at -15, so Put shows its columns 15 to 184.
    void PutCentred(int col, int row, const Image* pic) {
        if (pic) Put(col, row, pic, (kTile - DibWidth(pic)) / 2, (kTile - DibHeight(pic)) / 2);
    }
    bool Write(const std::filesystem::path& path) {
        // libpng's simplified API needs the struct zeroed and its version set before the write
        // call.
        png_image pi{};
        pi.version = PNG_IMAGE_VERSION;
        pi.width = png_uint_32(DibWidth(img.get()));
        pi.height = png_uint_32(DibHeight(img.get()));
        pi.format = PNG_FORMAT_BGRA;
        // Rows are bottom-up: a negative stride starts at the last row in memory.
        return png_image_write_to_file(&pi, path.c_str(), 0, DibGetBits(img.get()),
                                       -int(DibStride(img.get())), nullptr) != 0;
    }
};

// Looks at alpha alone, so opaque black counts and a coloured but fully transparent pixel does
// not. A null picture counts as empty, which lets callers pass a failed render straight in.
bool HasInk(const Image* img) {
    if (!img) return false;
    for (int y = 0; y < DibHeight(img); ++y)
        for (int x = 0; x < DibWidth(img); ++x)
            if (DibPixel32(img, x, y)[3]) return true;
    return false;
}

ImagePtr Photo(int w, int h) {
    ImagePtr img = CreateSolidDIB(w, h, 0, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = DibPixel32(img.get(), x, y);
            // Blue ramps to the right, green with y, and red alternates in 6-pixel checks, so a
            // flip, a turn or smoothing is easy to see. With w = 100 the blue ramp ends at 99 *
            // 255 / 100 = 252.
            p[0] = uint8_t(x * 255 / w), p[1] = uint8_t(y * 255 / h),
            p[2] = ((x / 6 + y / 6) % 2) ? 240 : 30;
            // Punches a transparent hole in the middle: 5 pixels from the centre gives 25 and is
            // cut, 6 gives 36 and stays.
            if ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < 36) p[3] = 0;
        }
    return img;
}

TEST(ContactSheet, ShapesGradientsShadowsAndFilters) {
    const std::filesystem::path dir = SheetDir();
    std::cout << "contact sheets in " << dir << std::endl;

    // Every kind, plain and turned.
    {
        Sheet sheet(6, 2);
        for (int row = 0; row < 2; ++row) {
            const double angle = row ? 30 : 0;
            std::vector<RefPtr<CShape>> shapes;
            CRectShape* r = new CRectShape();
            r->m_dWidth = 120, r->m_dHeight = 70, r->m_dRoundness = 0, r->m_dLineWidth = 4;
            r->m_FillMode = {RGB(20, 20, 120), RGB(230, 120, 30), 0, 0};
            // Copied after the size, line and fill are set, so the two rectangles differ in
            // roundness alone. The arc below is copied from the ellipse for the same reason.
            CRectShape* rr = new CRectShape(*r);
            rr->m_dRoundness = 30;
            CEllipseShape* e = new CEllipseShape();
            e->m_dRadiusX = 60, e->m_dRadiusY = 35;
            e->m_FillMode = {RGB(120, 0, 60), RGB(60, 200, 90), 0, 0};
            CEllipseShape* arc = new CEllipseShape(*e);
            arc->m_dStartAngle = 30, arc->m_dSweep = 250;
            CPolygonShape* p = new CPolygonShape();
            const Point star[] = {{50, 0},  {62, 36}, {100, 38}, {70, 60}, {80, 98},
                                  {50, 76}, {20, 98}, {30, 60},  {0, 38},  {38, 36}};
            p->SetPoints(star, 10);
            p->m_dLineWidth = 3;
            p->m_FillMode = {RGB(0, 0, 0), RGB(250, 220, 0), 0, 0};
            CImageShape* im = new CImageShape();
            im->SetSource(Photo(100, 70));
            for (CShape* s : std::initializer_list<CShape*>{r, rr, e, arc, p, im})
                shapes.emplace_back(s);
            // The order of the list above decides the column, since i is both the shape and the
            // tile.
            for (size_t i = 0; i < shapes.size(); ++i) {
                shapes[i]->SetAngle(angle);
                ImagePtr pic = shapes[i]->Render();
                EXPECT_TRUE(HasInk(pic.get())) << "kind tile " << i << " row " << row;
                // The turned shapes still fit: 120 by 70 at 30 degrees spans about 139 by 121,
                // before the outline.
                sheet.PutCentred(int(i), row, pic.get());
            }
        }
        EXPECT_TRUE(sheet.Write(dir / "kinds.png"));
    }

    // Solid and the five gradients, on a rectangle and a turned ellipse.
    {
        Sheet sheet(6, 2);
        // The mode number doubles as the column, with the solid fill at 0.
        for (int mode = 0; mode <= 5; ++mode) {
            CRectShape r;
            r.m_dWidth = 140, r.m_dHeight = 90, r.m_dRoundness = 0, r.m_dLineWidth = 0;
            r.m_FillMode = {RGB(250, 240, 30), RGB(30, 60, 200), int16_t(mode), 0};
            ImagePtr a = r.Render();
            CEllipseShape e;
            e.m_dRadiusX = 70, e.m_dRadiusY = 40, e.m_dLineWidth = 0;
            e.m_FillMode = r.m_FillMode;
            e.SetAngle(35);
            ImagePtr b = e.Render();
            EXPECT_TRUE(HasInk(a.get()) && HasInk(b.get())) << mode;
            sheet.PutCentred(mode, 0, a.get());
            sheet.PutCentred(mode, 1, b.get());
        }
        EXPECT_TRUE(sheet.Write(dir / "gradients.png"));
    }

    // Shadow types 1 to 9 under an ellipse object.
    {
        Sheet sheet(9, 1);
        for (int type = 1; type <= 9; ++type) {
            RefPtr<CFrameObject> o(new CFrameObject(kObjEllipse));
            RefPtr<CEllipseShape> e(new CEllipseShape());
            e->m_dRadiusX = 35, e->m_dRadiusY = 45, e->m_dLineWidth = 3;
            e->m_FillMode = {RGB(0, 0, 0), RGB(240, 90, 40), 0, 0};
            o->SetShape(e.get());
            o->SetImage(e->Render());
            // The picture is set before UpdateShadow because the shadow is made from it; without a
            // picture there is none.
            o->m_nShadowType = type;
            o->m_nShadowBlur = 4;
            o->UpdateShadow();
            // A missing shadow ends the test here, before its picture and position are used.
            ASSERT_TRUE(o->HasShadow()) << type;
            EXPECT_TRUE(HasInk(o->GetShadowImage())) << type;
            const int ox = (kTile - o->m_nWidth) / 2, oy = 20;
            // The shadow goes down first so that the object covers it. Its position is relative to
            // the object's top-left corner and may be negative.
            sheet.Put(type - 1, 0, o->GetShadowImage(), ox + o->m_nShadowX, oy + o->m_nShadowY);
            sheet.Put(type - 1, 0, o->GetImage(), ox, oy);
        }
        EXPECT_TRUE(sheet.Write(dir / "shadows.png"));
    }

    // A small picture enlarged and turned with several filters.
    {
        const int filters[] = {kFilterSimple,  kFilterBilinear, kFilterBicubic,
                               kFilterHanning, kFilterGaussian, kFilterLanczos};
        Sheet sheet(6, 1);
        // The count must match both the filters array and the sheet's columns.
        for (int i = 0; i < 6; ++i) {
            CImageShape s;
            s.SetSource(Photo(30, 20));
            s.m_nFilter = filters[i];
            // 30 by 20 enlarged four times is 120 by 80, which spans about 140 by 116 after a turn
            // of 20 degrees and so fits the tile.
            ImagePtr pic = s.RenderScaled(4, 4, 20);
            EXPECT_TRUE(HasInk(pic.get())) << filters[i];
            sheet.PutCentred(i, 0, pic.get());
        }
        EXPECT_TRUE(sheet.Write(dir / "filters.png"));
    }
    // file_size throws for a missing file, which also fails the test. The floor of 1000 bytes
    // catches a file that was cut short or left nearly empty.
    for (const char* name : {"kinds.png", "gradients.png", "shadows.png", "filters.png"})
        EXPECT_GT(std::filesystem::file_size(dir / name), 1000u) << name;
}

}  // namespace
}  // namespace animotra
