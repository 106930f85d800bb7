// Windows metafiles: WMF played by libwmf, EMF converted by libemf2svg, both into SVG that
// librsvg draws on a transparent canvas at the picture's own size (held to the Image caps and
// the load's budget), so whatever the file does not draw stays transparent.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "imageio/codecs.h"

// libwmf's headers define short macros (U16, U32) that would break our own names: they come
// last, and this file uses none of those names after them.
#include <cairo.h>
#include <emf2svg.h>
#include <librsvg/rsvg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace animotra {
namespace {

// The largest side a metafile is drawn at: beyond it the picture is scaled down to fit, as a
// vector picture has no size of its own worth a larger allocation (a header may claim any).
constexpr double kMaxMetafileSide = 4096;

// Draws SVG text into a new 32-bit Image of its own size, straight alpha.
ORVRESULT DrawSvg(const std::string& svg, LoadContext& ctx) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                                   gsize(svg.size()), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return ORV_ERR_FORMAT;
    }
    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || !(w > 0) || !(h > 0) ||
        !std::isfinite(w) || !std::isfinite(h)) {
        g_object_unref(handle);
        return ORV_ERR_FORMAT;
    }
    const double fit = std::min(1.0, kMaxMetafileSide / std::max(w, h));
    const int iw = std::max(1, int(std::lround(w * fit))),
              ih = std::max(1, int(std::lround(h * fit)));
    ImagePtr img = ctx.NewImage(iw, ih, 32, 0);
    if (!img || !ctx.Charge(uint64_t(iw) * uint64_t(ih) * 4)) {
        g_object_unref(handle);
        return ORV_ERR_MEMORY;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(iw), double(ih)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (error) g_error_free(error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    g_object_unref(handle);
    if (!drawn || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return ORV_ERR_FORMAT;
    }
    // Cairo keeps premultiplied B, G, R, A words; the Image holds straight alpha.
    const uint8_t* base = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < ih; ++y) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(base + size_t(y) * size_t(stride));
        uint8_t* d = DibRow(img.get(), y);
        for (int x = 0; x < iw; ++x, d += 4) {
            const uint32_t p = s[x];
            const unsigned a = p >> 24;
            d[3] = uint8_t(a);
            if (a == 255) {
                d[0] = uint8_t(p), d[1] = uint8_t(p >> 8), d[2] = uint8_t(p >> 16);
            } else if (a == 0) {
                d[0] = d[1] = d[2] = 0;
            } else {
                auto straight = [a](unsigned c) {
                    return uint8_t(std::min(255u, (c * 255 + a / 2) / a));
                };
                d[0] = straight(p & 255);
                d[1] = straight((p >> 8) & 255);
                d[2] = straight((p >> 16) & 255);
            }
        }
    }
    cairo_surface_destroy(surface);
    ctx.NextBlock().image = std::move(img);
    return ORV_OK;
}

std::vector<uint8_t> ReadAllBytes(ByteSource& src, LoadContext& ctx, bool& ok) {
    std::vector<uint8_t> data;
    LEReader r(src);
    ok = ctx.Charge(src.Size()) && r.Bytes(data, src.Remaining());
    return data;
}

uint32_t U32At(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
           uint32_t(d[at + 3]) << 24;
}

// libwmf sizes its record buffer from the header's largest-record field and reads records
// until the end record: a header that lies would have it allocate gigabytes, a record that
// runs past the data read beyond it. The field is set to the largest record really there, and
// the data ends with an end record after the last whole one. False when there is no header.
bool MendWmfRecords(std::vector<uint8_t>& d) {
    const size_t head = d.size() >= 22 && U32At(d, 0) == 0x9AC6CDD7 ? 22 : 0;
    if (d.size() < head + 18 || d[head + 2] != 9 || d[head + 3] != 0) return false;
    size_t pos = head + 18;
    uint32_t largest = 3;
    bool ended = false;
    while (pos + 6 <= d.size()) {
        const uint32_t words = U32At(d, pos);
        if (words < 3 || words > (d.size() - pos) / 2) break;
        largest = std::max(largest, words);
        const bool end = d[pos + 4] == 0 && d[pos + 5] == 0;
        pos += size_t(words) * 2;
        if (end) {
            ended = true;
            break;
        }
    }
    d.resize(pos);
    if (!ended) d.insert(d.end(), {3, 0, 0, 0, 0, 0});
    for (int i = 0; i < 4; ++i) d[head + 12 + size_t(i)] = uint8_t(largest >> (8 * i));
    return true;
}

}  // namespace

ORVRESULT ReadWmf(ByteSource& src, LoadContext& ctx) {
    bool ok = false;
    std::vector<uint8_t> data = ReadAllBytes(src, ctx, ok);
    if (!ok || !MendWmfRecords(data)) return ORV_ERR_FORMAT;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    wmfAPI* api = nullptr;
    // Quiet: libwmf's messages would go to the terminal; the result says what went wrong.
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api) wmf_api_destroy(api);
        return ORV_ERR_MEMORY;
    }
    std::string svg;
    ORVRESULT result = ORV_ERR_FORMAT;
    wmfD_Rect bbox{};
    if (wmf_mem_open(api, data.data(), long(data.size())) == wmf_E_None &&
        wmf_scan(api, 0, &bbox) == wmf_E_None) {
        // A placeable file names its own frame; drawing to the scanned extent instead would
        // stretch what it draws over the whole picture.
        if (api->File && api->File->placeable && api->File->pmh) {
            const wmfPlaceableMetaHeader* pmh = api->File->pmh;
            if (pmh->Right != pmh->Left && pmh->Bottom != pmh->Top) {
                bbox.TL.x = float(std::min(pmh->Left, pmh->Right));
                bbox.TL.y = float(std::min(pmh->Top, pmh->Bottom));
                bbox.BR.x = float(std::max(pmh->Left, pmh->Right));
                bbox.BR.y = float(std::max(pmh->Top, pmh->Bottom));
            }
        }
        wmf_svg_t* device = WMF_SVG_GetData(api);
        unsigned int w = 0, h = 0;
        if (wmf_display_size(api, &w, &h, 96, 96) == wmf_E_None && w > 0 && h > 0) {
            device->out = wmf_stream_create(api, nullptr);
            device->Description = const_cast<char*>("");
            device->bbox = bbox;
            device->width = w;
            device->height = h;
            if (device->out && wmf_play(api, 0, &bbox) == wmf_E_None) result = ORV_OK;
            char* text = nullptr;
            unsigned long length = 0;
            if (device->out) wmf_stream_destroy(api, device->out, &text, &length);
            if (result == ORV_OK && text) svg.assign(text, length);
            if (text) wmf_free(api, text);
        }
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    if (result != ORV_OK || svg.empty()) return ORV_ERR_FORMAT;
    return DrawSvg(svg, ctx);
}

ORVRESULT ReadEmf(ByteSource& src, LoadContext& ctx) {
    bool ok = false;
    std::vector<uint8_t> data = ReadAllBytes(src, ctx, ok);
    // The header record: type 1, then the signature " EMF" at offset 40.
    if (!ok || data.size() < 88 || data[0] != 1 || std::memcmp(&data[40], " EMF", 4) != 0)
        return ORV_ERR_FORMAT;
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("");
    options.svgDelimiter = true;
    char* out = nullptr;
    size_t length = 0;
    const int converted =
        emf2svg(reinterpret_cast<char*>(data.data()), data.size(), &out, &length, &options);
    std::string svg = out && converted ? std::string(out, length) : std::string();
    std::free(out);
    if (svg.empty()) return ORV_ERR_FORMAT;
    return DrawSvg(svg, ctx);
}

}  // namespace animotra
