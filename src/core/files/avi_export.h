// The animation as an AVI video through FFmpeg's AVI muxer: one video frame per animation
// frame at a constant rate near the mean delay, uncompressed, run-length encoded on one octree
// palette, or through one of the AVI encoders this FFmpeg has, optionally with the audio
// streams of another AVI or WAV file copied in without re-encoding.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "raster/dib.h"

namespace animotra {

// The compression choices of the save dialog.
enum AviCompression : int {
    kAviNone = 0,    // uncompressed DIB frames, 8 bits with the exact colours when they fit
    kAviVideo1 = 1,  // the 16-bit block codec
    kAviRle8 = 2,    // run-length encoded 8-bit frames on an octree palette
    kAviEncoder = 3  // an encoder from AviEncoders() at a quality
};

struct AviSaveSettings {
    int compression = kAviRle8;
    std::string encoder;  // kAviEncoder: the FFmpeg encoder's name
    int quality = 75;     // kAviEncoder: 1 (smallest) .. 100 (best)
    COLORREF fill = 0xFFFFFF;
    std::filesystem::path audio;  // another AVI or a WAV file; empty for none
};

// One entry of the dialog's encoder list.
struct AviEncoderChoice {
    std::string name;   // FFmpeg's encoder name
    std::string label;  // what the user reads
};
// The encoders offered besides the fixed choices, only those this FFmpeg was built with.
std::vector<AviEncoderChoice> AviEncoders();

// The stream's time base for n frames lasting totalDelay hundredths of a second: of the
// scales 1..10, the one whose rounded rate n * 100 * s / totalDelay is nearest to exact (the
// smaller on a tie). Without any delay the video runs at 10 frames a second, as browsers show
// GIF frames without delay; the rate is at least 1.
struct AviTimeBase {
    int scale = 1;
    int rate = 10;
};
AviTimeBase AviTimeBaseFor(int frames, int totalDelay);

// The frame positions that are key frames: 0, 15, 30 ...
constexpr bool AviIsKeyFrame(int index) {
    return index % 15 == 0;
}

// Whether the file holds an audio stream that can be copied into an AVI as it is.
bool AviCanCopyAudio(const std::filesystem::path& path);

// BI_RLE8 data of an 8-bit bottom-up picture: runs of one index, literal stretches of three or
// more, an end-of-line code after each row and the end-of-picture code.
std::vector<uint8_t> EncodeRle8(const Image* image);

}  // namespace animotra
