// File names as the program compares them: by the last component's extension, in any case.
#pragma once

#include <filesystem>
#include <string>

namespace animotra {

// The extension of the path's last component (the text after its last '.'), upper-cased;
// empty without a dot. Folders never take part.
std::string UpperExtension(const std::filesystem::path& path);

}  // namespace animotra
