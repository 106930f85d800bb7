// Writes the EMF test picture with libEMF, a library that records GDI calls as an enhanced
// metafile. It lives in a file of its own because its Windows-style headers clash with the
// raster library's names.
#include "emf_fixture.h"

#include <libEMF/emf.h>

namespace animotra::test {

bool WriteRedRectangleEmf(const char* path) {
    // The frame in hundredths of a millimetre; libEMF's reference device draws in its pixels.
    RECT frame = {0, 0, 2646, 1323};
    HDC dc = CreateEnhMetaFileA(0, path, &frame, "test\0picture\0");
    if (!dc) return false;
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, brush);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, kEmfRect[0], kEmfRect[1], kEmfRect[2], kEmfRect[3]);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    if (!emf) return false;
    DeleteEnhMetaFile(emf);
    DeleteObject(brush);
    return true;
}

}  // namespace animotra::test
