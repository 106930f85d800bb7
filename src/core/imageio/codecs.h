// The readers and writers behind LoadImageA and SaveImage, one pair per format.
#pragma once

#include "base/byte_stream.h"
#include "imageio/codec_util.h"
#include "imageio/image_io.h"

namespace animotra {

ORVRESULT ReadGif(ByteSource& src, LoadContext& ctx);
ORVRESULT WriteGif(const COrvImageInfoPack& pack, ByteSink& sink, COrvImageIOProgress* progress);
ORVRESULT ReadBmp(ByteSource& src, LoadContext& ctx);
ORVRESULT WriteBmp(const COrvImageInfoPack& pack, ByteSink& sink);
ORVRESULT ReadPng(ByteSource& src, LoadContext& ctx);
ORVRESULT WritePng(const COrvImageInfoPack& pack, ByteSink& sink);
ORVRESULT ReadJpeg(ByteSource& src, LoadContext& ctx);
ORVRESULT WriteJpeg(const COrvImageInfoPack& pack, ByteSink& sink);
// The picture as a baseline JPEG stream in memory at a quality of 1..100 (75 outside it):
// one grey component for a palette of greys only, else RGB. False when encoding failed.
bool EncodeJpegToMemory(const Image* img, int quality, std::vector<uint8_t>& out);
ORVRESULT ReadTiff(ByteSource& src, LoadContext& ctx);
ORVRESULT WriteTiff(const COrvImageInfoPack& pack, ByteSink& sink);
// ICO and CUR share one layout; isCursor picks the type word and the hot spots.
ORVRESULT ReadIco(ByteSource& src, LoadContext& ctx, bool isCursor);
ORVRESULT WriteIco(const COrvImageInfoPack& pack, ByteSink& sink, bool isCursor);
ORVRESULT ReadAni(ByteSource& src, LoadContext& ctx);
ORVRESULT WriteAni(const COrvImageInfoPack& pack, ByteSink& sink);
ORVRESULT ReadPcx(ByteSource& src, LoadContext& ctx);
ORVRESULT WritePcx(const COrvImageInfoPack& pack, ByteSink& sink);
// option 3 in the pack selects run-length encoded pixels.
ORVRESULT ReadTga(ByteSource& src, LoadContext& ctx);
ORVRESULT WriteTga(const COrvImageInfoPack& pack, ByteSink& sink);
// Metafiles are read only: drawn into one 32-bit picture at their own size.
ORVRESULT ReadWmf(ByteSource& src, LoadContext& ctx);
ORVRESULT ReadEmf(ByteSource& src, LoadContext& ctx);
ORVRESULT ReadPsd(ByteSource& src, LoadContext& ctx);
ORVRESULT WritePsd(const COrvImageInfoPack& pack, ByteSink& sink);
// Number of layer records of a PSD stream; -1 when it is not a readable PSD.
int PsdLayerCount(ByteSource& src);

}  // namespace animotra
