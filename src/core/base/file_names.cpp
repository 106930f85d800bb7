/*
 * Cuts a name after its last dot, so "a.tar.gz" gives "GZ" and "a." gives empty.
 */
#include "base/file_names.h"

#include <cctype>

namespace animotra {

std::string UpperExtension(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot + 1);
    // std::toupper is undefined for negative char values, hence the cast.
    for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace animotra
