// The web pages that show the animation: two preview pages that name the GIF or the Flash movie
// by its full path (the GIF as a file URL), and two exported pages that name it by its file
// name, so page and picture work when they are moved together. Every path put into a page is
// percent-encoded and then HTML-escaped, so no file name can end an attribute or start a tag.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace animotra {

// Bytes other than unreserved URL characters (and '/' when keepSlashes) as %XX.
std::string PercentEncode(std::string_view text, bool keepSlashes);
// &, <, >, " and ' as character references.
std::string HtmlEscape(std::string_view text);
// The absolute path, percent-encoded, ready to be put into a page (the Flash preview names its
// movie so); and the same after "file://" (the GIF preview's picture).
std::string PagePath(const std::filesystem::path& path);
std::string PageFileUrl(const std::filesystem::path& path);

std::string GifPreviewPage(const std::filesystem::path& gif, int width, int height);
std::string FlashPreviewPage(const std::filesystem::path& swf, int width, int height);
std::string GifExportPage(const std::filesystem::path& gif, int width, int height);
std::string FlashExportPage(const std::filesystem::path& swf, int width, int height);

// The page the export writes: the chosen path when it ends in .htm or .html, else the same
// base name with ".htm", so a page can never take the place of the picture it shows.
std::filesystem::path HtmlPagePath(const std::filesystem::path& chosen);
// The picture beside a page: its base name with the extension (".gif", ".swf").
std::filesystem::path HtmlPicturePath(const std::filesystem::path& page, const std::string& ext);

// Writes the text through a new temporary file renamed over the path, so a link standing at
// the path is replaced, never followed. False when any step failed.
bool WritePageFile(const std::filesystem::path& path, const std::string& text);

// The background of the Preview page for the animation's matte colour: "#rrggbb" in lower
// case; no matte (IsNoColor) is white.
std::string PreviewBackgroundColor(uint32_t matte);

}  // namespace animotra
