// The EMF test picture: a red rectangle, without an outline, on nothing.
#pragma once

namespace animotra::test {

// left, top, right, bottom in the metafile's logical units
constexpr int kEmfRect[4] = {10, 10, 60, 40};
bool WriteRedRectangleEmf(const char* path);

}  // namespace animotra::test
