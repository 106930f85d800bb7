// The bytes of a GIF stream's blocks: introducers, labels and the bits of their packed fields.
#pragma once

#include <cstdint>

namespace animotra {

constexpr uint8_t kGifExtensionIntroducer = 0x21;
constexpr uint8_t kGifImageSeparator = 0x2C;
constexpr uint8_t kGifTrailer = 0x3B;
constexpr uint8_t kGifBlockTerminator = 0x00;

constexpr uint8_t kGifGraphicControlLabel = 0xF9;
constexpr uint8_t kGifGraphicControlSize = 4;
constexpr uint8_t kGifApplicationLabel = 0xFF;

// Logical screen descriptor: a global colour table follows; its entries and the colour
// resolution are 2^(n+1).
constexpr uint8_t kGifGlobalTableFlag = 0x80;
constexpr uint8_t kGifColorResolutionMask = 0x70;
// Image descriptor: a local colour table follows; the rows are interlaced.
constexpr uint8_t kGifLocalTableFlag = 0x80;
constexpr uint8_t kGifInterlaceFlag = 0x40;
constexpr uint8_t kGifTableSizeMask = 0x07;
// Graphic control: the disposal method in bits 2-4, the transparent-index flag in bit 0.
constexpr uint8_t kGifDisposalMask = 0x1C;
constexpr uint8_t kGifTransparentFlag = 0x01;

}  // namespace animotra
