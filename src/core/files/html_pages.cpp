/*
 * Builds small web pages around a GIF or a Flash movie and writes such text to disk. The preview
 * pages use PagePath or PageFileUrl for the picture, the export pages FileName, and the encoded
 * result is pasted straight into the markup. ExportPage supplies the frame that both export pages
 * share, while each preview page is assembled on its own. HtmlPagePath and HtmlPicturePath derive
 * the two file paths, and WritePageFile stores the finished text.
 */
#include "files/html_pages.h"

#include <cctype>
#include <cstdio>

#include "base/byte_stream.h"
#include "raster/geometry.h"

namespace animotra {

namespace {

// The two previews put this many spaces between the body tag and what it shows.
const std::string kGap(27, ' ');

const char kFlashObject[] =
    "<OBJECT classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" "
    "codebase=\"/pub/shockwave/cabs/flash/swflash.cab#version=5,0,0,0\" WIDTH=%d HEIGHT=%d>";
const char kQualityParam[] = "<PARAM NAME=quality VALUE=high>";
const char kWmodeParam[] = "<PARAM NAME=wmode VALUE=opaque>";

// Both arguments must match a %d in the format. Longer output would be cut at 255 characters; the
// object tag, the longest format used, needs about 165 even with the widest numbers.
std::string Format(const char* format, int a, int b) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// The movie goes in unchanged, so callers must pass it already encoded and escaped.
std::string Param(const std::string& movie) {
    const std::string open = "<PARAM NAME=movie VALUE=\"";
    return open + movie + "\">";
}

std::string FileName(const std::filesystem::path& path) {
    // Percent-encoding has to come first: the other way round, the '&' and ';' of a character
    // reference would be encoded and the reference lost.
    return HtmlEscape(PercentEncode(path.filename().string(), false));
}

std::string LowerExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

std::string PercentEncode(std::string_view text, bool keepSlashes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // A plain char may be negative, which std::isalnum does not accept and which would make
        // the shift below index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
            (keepSlashes && c == '/')) {
            out += char(c);
        } else {
            // A space, 0x20, becomes "%20". The percent sign is encoded as well, to "%25", so text
            // that is already encoded must not be passed again.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Each character is looked at once, so the '&' of a reference just written is not escaped a second
// time.
std::string HtmlEscape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string PagePath(const std::filesystem::path& path) {
    // A relative path is completed from the current directory, because the page may be opened from
    // elsewhere. Slashes are kept so that the path still reads as folders.
    return HtmlEscape(PercentEncode(std::filesystem::absolute(path).string(), true));
}

std::string PageFileUrl(const std::filesystem::path& path) {
    return "file://" + PagePath(path);
}

std::string GifPreviewPage(const std::filesystem::path& gif, int width, int height) {
    return "<html><head><title>Orvanta Animotra Preview Image</title></head>"
           "<body bgcolor=\"#FFFFFF\">" +
           kGap + "<img src=\"" + PageFileUrl(gif) + "\"" +
           Format(" width=\"%d\" height=\"%d\">", width, height) + "</body></html>";
}

std::string FlashPreviewPage(const std::filesystem::path& swf, int width, int height) {
    return "<html><head><title>Orvanta Animotra Preview Flash Animation</title></head>"
           "<body bgcolor=\"#FFFFFF\">" +
           kGap + Format(kFlashObject, width, height) + kGap + Param(PagePath(swf)) +
           kQualityParam + kWmodeParam + kGap + "</body></html>";
}

namespace {

// The shown text is inserted as it is: it must already be escaped and must bring its own final
// line break.
std::string ExportPage(const std::string& shown) {
    const std::string crlf = "\r\n";
    return "<html>" + crlf + "<head>" + crlf + "<title>Orvanta Animotra</title>" + crlf +
           "<meta http-equiv=\"Content-Type\" content=\"text/html\">" + crlf + "</head>" + crlf +
           "<body bgcolor=\"#FFFFFF\">" + crlf + shown + "</body>" + crlf + "</html>" + crlf;
}

}  // namespace

std::string GifExportPage(const std::filesystem::path& gif, int width, int height) {
    return ExportPage("<img src=\"" + FileName(gif) + "\"" +
                      Format(" width=\"%d\" height=\"%d\">", width, height) + "\r\n");
}

std::string FlashExportPage(const std::filesystem::path& swf, int width, int height) {
    const std::string crlf = "\r\n";
    return ExportPage(Format(kFlashObject, width, height) + crlf + Param(FileName(swf)) + crlf +
                      kQualityParam + crlf + kWmodeParam + crlf);
}

// The case is ignored for the test only, so "walk.HTML" is returned as typed, while "walk.gif" and
// "walk" both become "walk.htm".
std::filesystem::path HtmlPagePath(const std::filesystem::path& chosen) {
    const std::string ext = LowerExtension(chosen);
    if (ext == ".htm" || ext == ".html") return chosen;
    std::filesystem::path page = chosen;
    return page.replace_extension(".htm");
}

// Called with the page "walk.htm" and ".gif" it gives "walk.gif" in the same folder, the name that
// the exported page refers to.
std::filesystem::path HtmlPicturePath(const std::filesystem::path& page, const std::string& ext) {
    std::filesystem::path picture = page;
    return picture.replace_extension(ext);
}

bool WritePageFile(const std::filesystem::path& path, const std::string& text) {
    AtomicFileWriter file(path);
    // A failed open or write returns before Commit, so incomplete text is never committed.
    if (!file.IsOpen() || !file.Sink().Write(text.data(), text.size())) return false;
    return file.Commit();
}

std::string PreviewBackgroundColor(uint32_t matte) {
    // This test must come before the channels are split, or the marker for no colour would be read
    // as a colour.
    if (IsNoColor(matte)) matte = 0xFFFFFF;
    // Room for '#', six digits and the final null. The matte 0xFF8000 has red 00, green 80 and
    // blue ff and gives "#0080ff".
    char buf[8];
    // The matte is a colour value: red in the low byte.
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", matte & 0xFF, (matte >> 8) & 0xFF,
                  (matte >> 16) & 0xFF);
    return buf;
}

}  // namespace animotra
