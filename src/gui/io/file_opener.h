// Loads a file of any kind the program opens into a scratch animation: a project as stored, an
// image file through the image-file library, one frame per picture of the file.
#pragma once

#include <filesystem>

namespace animotra {
class CAnimation;
class CProgressCallback;
struct LoadFlags;
}  // namespace animotra

namespace animotra::gui {

// False, with the scratch left without frames, when the file cannot be read.
bool OpenAnyFile(CAnimation& scratch, const std::filesystem::path& path,
                 CProgressCallback* progress, LoadFlags& flags);

}  // namespace animotra::gui
