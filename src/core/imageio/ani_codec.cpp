// Animated cursors: a RIFF "ACON" form with an "anih" header, optional "rate" and "seq "
// chunks and a LIST "fram" of "icon" chunks, each a whole ICO or CUR file. Rates are in
// jiffies (1/60 s); the program's delays are hundredths.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imageio/codecs.h"

namespace animotra {
namespace {

int JiffiesToDelay(uint32_t j) {
    return int(std::min<uint64_t>(65535, (uint64_t(j) * 100 + 30) / 60));
}
uint32_t DelayToJiffies(int d) {
    return uint32_t(std::max(1, (std::max(0, d) * 60 + 50) / 100));
}

}  // namespace

ORVRESULT ReadAni(ByteSource& src, LoadContext& ctx) {
    LEReader r(src);
    char id[4];
    uint32_t size = 0;
    char form[4];
    if (!r.Bytes(id, 4) || !r.U32(size) || !r.Bytes(form, 4)) return ORV_ERR_FORMAT;
    if (std::memcmp(id, "RIFF", 4) != 0 || std::memcmp(form, "ACON", 4) != 0) return ORV_ERR_FORMAT;
    uint64_t end = std::min<uint64_t>(src.Size(), uint64_t(size) + 8);
    uint32_t frames = 0, steps = 0, jifRate = 0, flags = 0;
    bool haveHeader = false;
    std::vector<uint32_t> rates, seq;
    std::vector<std::pair<uint64_t, uint32_t>> icons;  // offset, size
    auto readList = [&](std::vector<uint32_t>& out, uint32_t len) {
        out.resize(len / 4);
        for (uint32_t& v : out) r.U32(v);
    };
    // A file cut off inside its list of icons keeps the icons before the cut; a cut anywhere
    // before the list leaves nothing to show.
    bool cutOff = false;
    uint64_t pos = r.Tell();
    while (pos + 8 <= end) {
        if (!r.Seek(pos) || !r.Bytes(id, 4) || !r.U32(size)) return ORV_ERR_FORMAT;
        uint64_t body = pos + 8;
        if (body + size > end) {
            if (std::memcmp(id, "LIST", 4) != 0 || body + 4 > end) return ORV_ERR_FORMAT;
            size = uint32_t(end - body);
            cutOff = true;
        }
        if (std::memcmp(id, "anih", 4) == 0 && size >= 36) {
            uint32_t cb, cx, cy, bits, planes;
            r.U32(cb), r.U32(frames), r.U32(steps), r.U32(cx), r.U32(cy), r.U32(bits),
                r.U32(planes);
            r.U32(jifRate), r.U32(flags);
            haveHeader = r.Ok();
        } else if (std::memcmp(id, "rate", 4) == 0) {
            readList(rates, size);
        } else if (std::memcmp(id, "seq ", 4) == 0) {
            readList(seq, size);
        } else if (std::memcmp(id, "LIST", 4) == 0 && size >= 4) {
            char type[4];
            r.Bytes(type, 4);
            if (std::memcmp(type, "fram", 4) == 0) {
                uint64_t p = body + 4, listEnd = body + size;
                while (p + 8 <= listEnd) {
                    char cid[4];
                    uint32_t csize = 0;
                    if (!r.Seek(p) || !r.Bytes(cid, 4) || !r.U32(csize)) return ORV_ERR_FORMAT;
                    if (p + 8 + csize > listEnd) {
                        cutOff = true;
                        break;
                    }
                    if (std::memcmp(cid, "icon", 4) == 0) icons.push_back({p + 8, csize});
                    p += 8 + csize + (csize & 1);
                }
            }
        }
        if (!r.Ok()) return ORV_ERR_FORMAT;
        pos = body + size + (size & 1);
    }
    if (!haveHeader || icons.empty()) return ORV_ERR_FORMAT;
    const uint32_t declared = steps ? steps : frames;
    if (steps == 0) steps = uint32_t(icons.size());
    // Every step names an icon that exists; a sequence beyond them is damage, unless the
    // icons were cut off, when the steps before the first lost icon are what the file holds.
    if (!seq.empty() && seq.size() < steps) return ORV_ERR_FORMAT;
    uint32_t shown = steps;
    for (uint32_t s = 0; s < steps; ++s)
        if ((seq.empty() ? s : seq[s]) >= icons.size()) {
            if (!cutOff) return ORV_ERR_FORMAT;
            shown = s;
            break;
        }
    if (shown == 0) return ORV_ERR_FORMAT;

    // Decode each icon once; steps that repeat an icon get copies.
    std::vector<COrvImageInfoPack> decoded(icons.size());
    uint32_t read = 0;
    for (uint32_t s = 0; s < shown; ++s) {
        uint32_t f = seq.empty() ? s : seq[s];
        COrvImageInfoPack& d = decoded[f];
        if (!d.GetImage()) {
            std::vector<uint8_t> data;
            if (!ctx.Charge(icons[f].second)) return ORV_ERR_MEMORY;
            if (!r.Seek(icons[f].first) || !r.Bytes(data, icons[f].second)) return ORV_ERR_FORMAT;
            d.format = kFormatCUR;
            d.firstImageOnly = true;
            d.memoryBudget = ctx.Pack().memoryBudget;
            MemorySource is(data);
            ORVRESULT res = LoadImageFromSource(&d, is, nullptr);
            // A damaged icon ends the animation there, as a cut does.
            if (res == ORV_ERR_FORMAT && read > 0) {
                cutOff = true;
                break;
            }
            if (res != ORV_OK) return res;
            if (!ctx.Charge(DibBlockSize(d.GetImage()))) return ORV_ERR_MEMORY;
        }
        COrvSubImageBlock& b = ctx.NextBlock();
        b.image = DibCopy(d.GetImage());
        if (d.GetMask()) b.mask = DibCopy(d.GetMask());
        if (!b.image || (d.GetMask() && !b.mask)) return ORV_ERR_MEMORY;
        b.hotSpot = d.hotSpot;
        b.delay = JiffiesToDelay(s < rates.size() ? rates[s] : jifRate);
        ++read;
        ctx.Progress(int(99 * (s + 1) / steps));
        if (ctx.Pack().firstImageOnly) break;
    }
    if (cutOff && !ctx.Pack().firstImageOnly && (declared == 0 || read < declared))
        ctx.Pack().cutOffAfterFrame = int(read);
    (void)flags;
    return ORV_OK;
}

ORVRESULT WriteAni(const COrvImageInfoPack& pack, ByteSink& sink) {
    std::vector<std::vector<uint8_t>> icons;
    std::vector<uint32_t> rates;
    ORVRESULT bad = ORV_OK;
    ForEachBlock(pack, [&](const COrvSubImageBlock& b) {
        if (bad != ORV_OK) return;
        // Each frame is a one-image cursor file carrying the hot spot.
        COrvImageInfoPack one;
        one.borrowedImage = b.GetImage();
        one.borrowedMask = b.GetMask();
        one.left = b.left, one.top = b.top;
        MemorySink s;
        bad = WriteIco(one, s, true);
        icons.push_back(std::move(s.Data()));
        rates.push_back(DelayToJiffies(b.delay));
    });
    if (bad != ORV_OK) return bad;
    uint32_t n = uint32_t(icons.size());
    uint64_t fram = 4;
    for (const auto& ic : icons) fram += 8 + ic.size() + (ic.size() & 1);
    uint64_t total = 4 + (8 + 36) + (8 + 4 * uint64_t(n)) + (8 + fram);
    if (total > 0xFFFFFFF0ull) return ORV_ERR_PARAM;
    LEWriter o(sink);
    o.Bytes("RIFF", 4), o.U32(uint32_t(total)), o.Bytes("ACON", 4);
    o.Bytes("anih", 4), o.U32(36);
    o.U32(36), o.U32(n), o.U32(n), o.U32(0), o.U32(0), o.U32(0), o.U32(0);
    o.U32(rates.empty() ? 6 : rates[0]), o.U32(1 /* frames are icon resources */);
    o.Bytes("rate", 4), o.U32(4 * n);
    for (uint32_t j : rates) o.U32(j);
    o.Bytes("LIST", 4), o.U32(uint32_t(fram)), o.Bytes("fram", 4);
    for (const auto& ic : icons) {
        o.Bytes("icon", 4), o.U32(uint32_t(ic.size())), o.Bytes(ic.data(), ic.size());
        if (ic.size() & 1) o.U8(0);
    }
    return o.Ok() ? ORV_OK : ORV_ERR_WRITE;
}

}  // namespace animotra
