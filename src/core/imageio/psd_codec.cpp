// PSD: 8-bit RGB and greyscale documents, with their layer records (name, opacity, hidden flag,
// raw and PackBits channels, origins off the canvas) and the merged picture. The format is
// big-endian; every count and length is checked against what is left before it is used.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imageio/codecs.h"

namespace animotra {
namespace {

// Turns a big-endian layered document into image blocks and writes blocks back in the same layout.
// ReadHeader leaves the reader at the layer section and ReadLayerRecords leaves it at the first
// layer's channel data, so the two must run in that order on one reader. ReadPsd then decodes
// either the layers or the merged picture, both through ReadPlane. WritePsd builds the whole
// document in memory through BEWriter before it touches the sink.
class BEReader {
public:
    explicit BEReader(ByteSource& src) : r_(src) {}
    uint16_t U16() {
        // Zeroed so that a read which leaves the buffer untouched gives 0; callers read a group of
        // fields and then test R().Ok() once.
        uint8_t b[2] = {0, 0};
        r_.Bytes(b, 2);
        return uint16_t((b[0] << 8) | b[1]);
    }
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32() {
        uint8_t b[4] = {0, 0, 0, 0};
        r_.Bytes(b, 4);
        return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    }
    int32_t I32() { return int32_t(U32()); }
    // The same reader underneath, so Skip, Seek and Tell through it share one position with the
    // big-endian reads.
    LEReader& R() { return r_; }

private:
    LEReader r_;
};

struct LayerRecord {
    int32_t top, left, bottom, right;
    struct Channel {
        int16_t id;
        // Counts the two-byte compression word as well as the samples after it.
        uint32_t length;
    };
    // Kept in file order, because the channel data later follows in this same order without labels
    // of its own.
    std::vector<Channel> channels;
    uint8_t opacity = 255, flags = 0;
    std::string name;
    // Right and bottom are exclusive. The 32-bit subtraction cannot overflow because
    // ReadLayerRecords has already bounded the difference in 64 bits.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// One plane of w x h samples, raw or PackBits, into out (rows from the top). counts, when
// given, are the PackBits row lengths read ahead (the merged picture stores them together).
bool ReadPlane(BEReader& br, int w, int h, int compression, const uint16_t* counts,
               std::vector<uint8_t>& out) {
    LEReader& r = br.R();
    // Zero fill also settles rows whose packed data ends early: the pixels they do not reach stay
    // 0.
    out.assign(size_t(w) * h, 0);
    if (compression == 0) return r.Bytes(out.data(), out.size());
    if (compression != 1) return false;
    std::vector<uint16_t> own;
    if (!counts) {
        // Tested before the resize, so the table of row lengths is not allocated unless the source
        // can hold it.
        if (!r.Fits(uint64_t(h), 2)) return false;
        own.resize(size_t(h));
        for (auto& c : own) c = br.U16();
        counts = own.data();
    }
    std::vector<uint8_t> packed;
    for (int y = 0; y < h; ++y) {
        // The whole packed row is taken at once, so the next row starts in the right place even if
        // this one fills up with packed bytes left over.
        if (!r.Bytes(packed, counts[y])) return false;
        uint8_t* row = &out[size_t(y) * w];
        size_t i = 0;
        int x = 0;
        while (i < packed.size() && x < w) {
            // The control byte is signed: 0 to 127 copies n + 1 literals, -1 to -127 repeats the
            // next byte 1 - n times, and -128 does nothing. For example FE AA 02 80 00 2A gives n
            // = -2, three AA bytes, then n = 2, the literals 80 00 2A: six pixels.
            int8_t n = int8_t(packed[i++]);
            if (n >= 0) {
                int len = n + 1;
                if (i + size_t(len) > packed.size() || x + len > w) return false;
                std::memcpy(row + x, &packed[i], size_t(len));
                i += size_t(len), x += len;
            } else if (n != -128) {
                int len = 1 - n;
                if (i >= packed.size() || x + len > w) return false;
                std::memset(row + x, packed[i++], size_t(len));
                x += len;
            }
        }
    }
    return true;
}

struct PsdHeader {
    int channels = 0, width = 0, height = 0, depth = 0, mode = 0;
    // Absolute stream positions; equal when the document has no layer section.
    uint64_t layerSectionStart = 0, layerSectionEnd = 0;
};

bool ReadHeader(BEReader& br, PsdHeader& h) {
    LEReader& r = br.R();
    char sig[4];
    if (!r.Bytes(sig, 4) || std::memcmp(sig, "8BPS", 4) != 0) return false;
    if (br.U16() != 1) return false;  // large documents use version 2
    r.Skip(6);
    h.channels = br.U16();
    // A stored value of 2^31 or more turns negative here and is refused by the range test below.
    h.height = int(br.U32());
    h.width = int(br.U32());
    h.depth = br.U16();
    h.mode = br.U16();
    if (!r.Ok() || h.channels < 1 || h.channels > 56) return false;
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxImageSide || h.height > kMaxImageSide)
        return false;
    if (h.depth != 8 || (h.mode != 1 && h.mode != 3)) return false;
    // The merged picture of an RGB file needs its three colour planes.
    if (h.mode == 3 && h.channels < 3) return false;
    // Three sections follow, each led by its length. The first two are skipped; the third is only
    // measured, leaving the reader at its first byte.
    uint32_t modeLen = br.U32();
    if (!r.Skip(modeLen)) return false;
    uint32_t resLen = br.U32();
    if (!r.Skip(resLen)) return false;
    uint32_t lmLen = br.U32();
    h.layerSectionStart = r.Tell();
    // Added in 64 bits, so a length near 2^32 cannot wrap round and pass the test below.
    h.layerSectionEnd = h.layerSectionStart + lmLen;
    return r.Ok() && h.layerSectionEnd <= r.Remaining() + h.layerSectionStart;
}

bool ReadLayerRecords(BEReader& br, std::vector<LayerRecord>& layers) {
    LEReader& r = br.R();
    uint32_t infoLen = br.U32();
    // An empty info block is a success with no layers, which sends ReadPsd to the merged picture.
    if (!r.Ok() || infoLen == 0) return r.Ok();
    // The format uses a negative count as a flag about the merged picture's alpha, so -3 still
    // means three layers. Widening to int first lets -32768 be negated.
    int count = std::abs(int(br.I16()));
    // A record takes at least 18 + 6 per channel + 16 bytes.
    if (!r.Fits(uint64_t(count), 34)) return false;
    layers.resize(size_t(count));
    for (LayerRecord& l : layers) {
        l.top = br.I32(), l.left = br.I32(), l.bottom = br.I32(), l.right = br.I32();
        int nch = br.U16();
        if (!r.Ok() || nch > 56 || !r.Fits(uint64_t(nch), 6)) return false;
        l.channels.resize(size_t(nch));
        for (auto& c : l.channels) c.id = br.I16(), c.length = br.U32();
        char sig[4], key[4];
        // Read to keep the position right; neither the signature nor the blend key is stored.
        r.Bytes(sig, 4), r.Bytes(key, 4);
        l.opacity = uint8_t(br.U16() >> 8);  // opacity, then the clipping byte
        l.flags = uint8_t(br.U16() >> 8);    // flags, then the filler byte
        uint32_t extra = br.U32();
        // The end of the variable part, as an absolute position: whatever the fields inside it
        // say, the next record starts here.
        uint64_t extraEnd = r.Tell() + extra;
        if (!r.Ok() || extra > r.Remaining()) return false;
        uint32_t maskLen = br.U32();
        r.Skip(maskLen);
        uint32_t blendLen = br.U32();
        r.Skip(blendLen);
        uint8_t nameLen = 0;
        r.U8(nameLen);
        // A name that would run past the extra data is left empty rather than failing the record.
        if (r.Ok() && r.Tell() + nameLen <= extraEnd) {
            l.name.resize(nameLen);
            r.Bytes(l.name.data(), nameLen);
        }
        if (!r.Ok() || r.Tell() > extraEnd || !r.Seek(extraEnd)) return false;
        // Widened before subtracting, since right = 2^31 - 1 with left = -1 would overflow an int.
        // Zero sizes pass, because group markers have them.
        int64_t w = int64_t(l.right) - l.left, hh = int64_t(l.bottom) - l.top;
        if (w < 0 || hh < 0 || w > kMaxImageSide || hh > kMaxImageSide) return false;
    }
    return true;
}

}  // namespace

// Reads the header and records but no pixels. Returns -1 when either cannot be parsed and 0 when
// there is no layer section.
int PsdLayerCount(ByteSource& src) {
    BEReader br(src);
    PsdHeader h;
    std::vector<LayerRecord> layers;
    if (!ReadHeader(br, h)) return -1;
    if (h.layerSectionEnd == h.layerSectionStart) return 0;
    if (!ReadLayerRecords(br, layers)) return -1;
    return int(layers.size());
}

ORVRESULT ReadPsd(ByteSource& src, LoadContext& ctx) {
    BEReader br(src);
    LEReader& r = br.R();
    PsdHeader h;
    if (!ReadHeader(br, h)) return ORV_ERR_FORMAT;
    COrvImageInfoPack& pack = ctx.Pack();
    pack.width = h.width;
    pack.height = h.height;
    bool wantLayers = pack.option == 1;
    std::vector<LayerRecord> layers;
    // The records are parsed even when only the merged picture is wanted, so a malformed record
    // refuses the document either way.
    if (h.layerSectionEnd > h.layerSectionStart && !ReadLayerRecords(br, layers))
        return ORV_ERR_FORMAT;
    std::vector<uint8_t> plane;
    if (wantLayers && !layers.empty()) {
        int made = 0;
        for (const LayerRecord& l : layers) {
            int w = l.Width(), hh = l.Height();
            // What is kept of the layer: its rectangle held to the canvas and one canvas size
            // around it, room enough to move it back into view, so a few header bytes cannot
            // ask for a layer many times the document.
            const int64_t x0 = std::max<int64_t>(l.left, -int64_t(h.width));
            const int64_t y0 = std::max<int64_t>(l.top, -int64_t(h.height));
            const int64_t x1 = std::min<int64_t>(l.right, 2 * int64_t(h.width));
            const int64_t y1 = std::min<int64_t>(l.bottom, 2 * int64_t(h.height));
            std::vector<uint8_t> planes[4];
            // Every layer's channels are walked before any test that drops the layer, since the
            // next layer's data begins where these end.
            for (const auto& c : l.channels) {
                uint64_t start = r.Tell();
                if (c.length > r.Remaining()) return ORV_ERR_FORMAT;
                // Channel -1 is the layer's transparency and goes to slot 3, after the three
                // colours; other ids are passed over by the seek below.
                int slot = c.id == -1 ? 3 : (c.id >= 0 && c.id < 3) ? c.id : -1;
                if (slot >= 0 && w > 0 && hh > 0 && c.length >= 2) {
                    // Charged for the full rectangle, not the kept part, because ReadPlane decodes
                    // all of it.
                    if (!ctx.Charge(uint64_t(w) * hh)) return ORV_ERR_MEMORY;
                    int comp = br.U16();
                    if (comp > 1) return ORV_ERR_UNSUPPORTED;
                    if (!ReadPlane(br, w, hh, comp, nullptr, planes[slot])) return ORV_ERR_FORMAT;
                }
                // Moves by the declared length whether the channel was decoded, only partly used
                // or ignored.
                if (!r.Seek(start + c.length)) return ORV_ERR_FORMAT;
            }
            if (w <= 0 || hh <= 0) continue;  // group markers and empty layers
            // A layer without any channel data holds nothing: it costs nothing either.
            if (std::all_of(std::begin(planes), std::end(planes),
                            [](const std::vector<uint8_t>& p) { return p.empty(); }))
                continue;
            if (x0 >= x1 || y0 >= y1) continue;  // wholly beyond that room
            const int kw = int(x1 - x0), kh = int(y1 - y0);
            const int dx = int(x0 - l.left), dy = int(y0 - l.top);
            ImagePtr img = ctx.NewImage(kw, kh, 32, 0);
            if (!img) return ORV_ERR_MEMORY;
            for (int y = 0; y < kh; ++y)
                for (int x = 0; x < kw; ++x) {
                    // The planes still have the layer's full width, so the kept pixel is offset by
                    // dx and dy but the row stride is w.
                    size_t i = size_t(y + dy) * w + size_t(x + dx);
                    uint8_t* p = DibPixel32(img.get(), x, y);
                    // A plane that never arrived reads as a constant: 0 for colour, 255 for alpha,
                    // so a layer without transparency data is opaque.
                    auto at = [&](int s, uint8_t dflt) {
                        return planes[s].empty() ? dflt : planes[s][i];
                    };
                    uint8_t g = at(0, 0);
                    p[2] = g;
                    p[1] = h.mode == 1 ? g : at(1, 0);
                    p[0] = h.mode == 1 ? g : at(2, 0);
                    p[3] = at(3, 255);
                }
            // Blocks hold the inverse of the stored opacity: 200 becomes 55, and WritePsd turns it
            // back.
            uint8_t transparency = uint8_t(255 - l.opacity);
            uint8_t visible = (l.flags & 2) ? 0 : 1;
            COrvSubImageBlock* b;
            // The first layer that yields an image uses the pack itself, which has no PSD fields
            // set here. Its transparency and visibility therefore travel in the two generic flag
            // fields set below, where WritePsd looks for any block that is not a
            // COrvPsdSubImgBlock.
            if (made == 0) {
                b = &pack;
            } else {
                auto psd = std::make_unique<COrvPsdSubImgBlock>();
                psd->transparency = transparency;
                psd->visible = visible;
                psd->layerRect = {int(x0), int(y0), int(x1), int(y1)};
                b = pack.AppendBlock(std::move(psd));
            }
            b->left = int(x0), b->top = int(y0);
            b->graphicCtrlFlags = transparency;
            b->imageDescFlags = visible;
            b->name = l.name;
            b->image = std::move(img);
            ++made;
            ctx.Progress(int(99 * made / int(layers.size())));
        }
        // If every layer was empty or out of reach, the merged picture is loaded instead.
        if (made > 0) return ORV_OK;
    }
    // The merged picture.
    if (!r.Seek(h.layerSectionEnd)) return ORV_ERR_FORMAT;
    int comp = br.U16();
    if (!r.Ok() || comp > 1) return comp > 1 ? ORV_ERR_UNSUPPORTED : ORV_ERR_FORMAT;
    // Grey uses one plane plus an optional alpha, RGB three plus an optional alpha. Planes are
    // stored one after another, so later ones can simply be left unread.
    int used = std::min(h.channels, h.mode == 1 ? 2 : 4);
    std::vector<uint16_t> counts;
    if (comp == 1) {
        // The row lengths of all channels come before any pixels, so those of unused channels must
        // be read too. Channel 2 of a picture 100 rows high starts at entry 200.
        uint64_t n = uint64_t(h.channels) * h.height;
        if (!r.Fits(n, 2)) return ORV_ERR_FORMAT;
        counts.resize(size_t(n));
        for (auto& c : counts) c = br.U16();
    }
    if (!ctx.Charge(uint64_t(h.width) * h.height * used)) return ORV_ERR_MEMORY;
    std::vector<uint8_t> planes[4];
    for (int c = 0; c < used; ++c)
        if (!ReadPlane(br, h.width, h.height, comp, comp ? &counts[size_t(c) * h.height] : nullptr,
                       planes[c]))
            return ORV_ERR_FORMAT;
    bool alpha = (h.mode == 3 && used == 4) || (h.mode == 1 && used == 2);
    ImagePtr img = ctx.NewImage(h.width, h.height, 32, 0);
    if (!img) return ORV_ERR_MEMORY;
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x) {
            size_t i = size_t(y) * h.width + x;
            uint8_t* p = DibPixel32(img.get(), x, y);
            p[2] = planes[0][i];
            p[1] = h.mode == 1 ? planes[0][i] : planes[1][i];
            p[0] = h.mode == 1 ? planes[0][i] : planes[2][i];
            p[3] = alpha ? planes[h.mode == 1 ? 1 : 3][i] : 255;
        }
    if (!HasRealAlpha(img.get())) {
        ImagePtr rgb = ctx.NewImage(h.width, h.height, 24, 0);
        if (!rgb) return ORV_ERR_MEMORY;
        for (int y = 0; y < h.height; ++y)
            for (int x = 0; x < h.width; ++x)
                std::memcpy(DibRow(rgb.get(), y) + x * 3, DibPixel32(img.get(), x, y), 3);
        img = std::move(rgb);
    }
    ctx.NextBlock().image = std::move(img);
    return ORV_OK;
}

namespace {

// Appends to a vector it only refers to, so the vector must outlive the writer.
class BEWriter {
public:
    explicit BEWriter(std::vector<uint8_t>& out) : out_(out) {}
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint32_t v) { U8(uint8_t(v >> 8)), U8(uint8_t(v)); }
    void U32(uint32_t v) { U16(v >> 16), U16(v & 0xFFFF); }
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }

private:
    std::vector<uint8_t>& out_;
};

// R, G, B and A planes of a picture, rows from the top; masked pixels get alpha 0.
void Planes(const Image* img, const Image* mask, std::vector<uint8_t> planes[4]) {
    int w = DibWidth(img), h = DibHeight(img);
    for (int c = 0; c < 4; ++c) planes[c].resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t p[4];
            DibPixelBGRA(img, x, y, p);
            size_t i = size_t(y) * w + x;
            planes[0][i] = p[2], planes[1][i] = p[1], planes[2][i] = p[0];
            planes[3][i] = (mask && MaskBit(mask, x, y)) ? 0 : p[3];
        }
}

}  // namespace

// The pack's own picture is written as the merged one and each block after it as a layer. All
// blocks are validated before any output is built.
ORVRESULT WritePsd(const COrvImageInfoPack& pack, ByteSink& sink) {
    const Image* merged = pack.GetImage();
    if (!MaskFits(pack.GetMask(), merged)) return ORV_ERR_PARAM;
    int W = DibWidth(merged), H = DibHeight(merged);
    std::vector<const COrvSubImageBlock*> layers;
    for (const COrvSubImageBlock* b = pack.next; b; b = b->next) {
        if (!b->GetImage() || !DibIsSane(b->GetImage()) || !MaskFits(b->GetMask(), b->GetImage()))
            return ORV_ERR_PARAM;
        layers.push_back(b);
    }
    // The layer count is a signed 16-bit field, and a larger number would read back as negative.
    if (layers.size() > 0x7FFF) return ORV_ERR_PARAM;
    std::vector<uint8_t> out;
    BEWriter o(out);
    bool alpha = pack.GetMask() || HasRealAlpha(merged);
    int channels = alpha ? 4 : 3;
    o.Bytes("8BPS", 4), o.U16(1), o.U32(0), o.U16(0);
    o.U16(uint32_t(channels)), o.U32(uint32_t(H)), o.U32(uint32_t(W)), o.U16(8), o.U16(3);
    o.U32(0);  // colour mode data
    o.U32(0);  // image resources
    // Built apart from the main output because its length has to be written ahead of it.
    std::vector<uint8_t> info;
    if (!layers.empty()) {
        BEWriter li(info);
        li.U16(uint32_t(layers.size()));
        // Pixels are held back here, since all the records must precede the first layer's channel
        // data.
        std::vector<std::vector<uint8_t>> data;
        for (const COrvSubImageBlock* b : layers) {
            const Image* img = b->GetImage();
            int w = DibWidth(img), h = DibHeight(img);
            auto* psd = dynamic_cast<const COrvPsdSubImgBlock*>(b);
            uint8_t transparency = psd ? psd->transparency : b->graphicCtrlFlags;
            uint8_t visible = psd ? psd->visible : b->imageDescFlags;
            li.U32(uint32_t(b->top)), li.U32(uint32_t(b->left));
            li.U32(uint32_t(b->top + h)), li.U32(uint32_t(b->left + w));
            li.U16(4);
            static const int16_t kIds[4] = {-1, 0, 1, 2};
            // Two bytes of compression word plus one raw byte per pixel: a 10 x 5 layer gives 52.
            for (int16_t id : kIds) li.U16(uint16_t(id)), li.U32(uint32_t(2 + uint64_t(w) * h));
            li.Bytes("8BIMnorm", 8);
            li.U8(uint8_t(255 - transparency)), li.U8(0);
            li.U8(visible ? 0 : 2), li.U8(0);
            std::string name = b->name.substr(0, 255);
            // The length byte and name are padded to a multiple of four: five characters take 1 +
            // 5 = 6, rounded up to 8. The extra length then adds 8 for the two empty length fields
            // before the name, giving 16.
            size_t nameBytes = (1 + name.size() + 3) / 4 * 4;
            li.U32(uint32_t(8 + nameBytes));
            li.U32(0), li.U32(0);
            li.U8(uint8_t(name.size())), li.Bytes(name.data(), name.size());
            for (size_t i = 1 + name.size(); i < nameBytes; ++i) li.U8(0);
            std::vector<uint8_t> planes[4];
            Planes(img, b->GetMask(), planes);
            std::vector<uint8_t> d;
            BEWriter dw(d);
            // Must match the order of kIds, alpha first, as the reader pairs data with ids by
            // position alone.
            for (int slot : {3, 0, 1, 2})
                dw.U16(0), dw.Bytes(planes[slot].data(), planes[slot].size());
            data.push_back(std::move(d));
        }
        for (const auto& d : data) li.Bytes(d.data(), d.size());
        if (info.size() & 1) info.push_back(0);
    }
    if (!layers.empty()) {
        // Covers the info length field, the info block with its even padding, and the empty global
        // mask's length field.
        o.U32(uint32_t(4 + info.size() + 4));
        o.U32(uint32_t(info.size()));
        o.Bytes(info.data(), info.size());
        o.U32(0);  // global layer mask
    } else {
        o.U32(0);
    }
    std::vector<uint8_t> planes[4];
    Planes(merged, pack.GetMask(), planes);
    o.U16(0);
    for (int c = 0; c < channels; ++c) o.Bytes(planes[c].data(), planes[c].size());
    return sink.Write(out.data(), out.size()) ? ORV_OK : ORV_ERR_WRITE;
}

// Counts records, so group markers and hidden layers count as well. A document that cannot be
// opened or parsed gives false.
bool CLoadPsdImgModule::IsPSDFileContainMultiLayers(const std::filesystem::path& path) {
    FileSource src(path);
    if (!src.IsOpen()) return false;
    return PsdLayerCount(src) > 1;
}

}  // namespace animotra
