// A photo-like picture for the effect tests: smooth gradients, a few soft discs and a fine
// texture, so every renderer's geometry shows and no two parts of it look alike.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "model/frame_object.h"
#include "model/object_instance.h"
#include "raster/dib.h"

namespace animotra::test {

// The folder the effect tests write their contact sheets into.
inline std::filesystem::path ContactSheetDir() {
    const char* env = std::getenv("ANIMOTRA_TEST_OUTPUT");
    std::filesystem::path dir =
        env && *env ? std::filesystem::path(env) : std::filesystem::current_path() / "test_output";
    dir /= "effects_contact_sheet";
    std::filesystem::create_directories(dir);
    return dir;
}

inline ImagePtr PhotoImage(int w, int h) {
    ImagePtr img = CreateTransparentDIB(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            double r = 40 + 180 * u, g = 60 + 150 * v, b = 200 - 120 * u * v;
            const double d1 = std::hypot(u - 0.3, v - 0.35), d2 = std::hypot(u - 0.7, v - 0.65);
            if (d1 < 0.2) r += 60 * (1 - d1 / 0.2), g -= 40 * (1 - d1 / 0.2);
            if (d2 < 0.25) b += 50 * (1 - d2 / 0.25), r -= 30 * (1 - d2 / 0.25);
            const double grain = 12 * std::sin(x * 1.7 + y * 0.9) * std::cos(y * 1.3 - x * 0.4);
            uint8_t* p = DibPixel32(img.get(), x, y);
            auto clamp = [](double c) { return uint8_t(std::fmin(255, std::fmax(0, c))); };
            p[0] = clamp(b + grain), p[1] = clamp(g + grain), p[2] = clamp(r + grain), p[3] = 255;
        }
    return img;
}

// A visible placement of a new object holding the picture.
inline RefPtr<CObjectInstance> PhotoInstance(int w, int h, int left = 0, int top = 0) {
    RefPtr<CFrameObject> object(new CFrameObject);
    object->SetImage(PhotoImage(w, h));
    RefPtr<CObjectInstance> inst(new CObjectInstance);
    inst->SetObject(object.get());
    inst->m_nLeft = left;
    inst->m_nTop = top;
    inst->m_bVisible = true;
    return inst;
}

}  // namespace animotra::test
