// The in-memory animation: canvas, output options, frames in playing order and the shared
// objects in stacking order. Every frame holds exactly one placement of every object, the k-th
// placement showing the k-th object (see CheckCentralRule).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/anim_frame.h"
#include "model/frame_object.h"
#include "model/ref_list.h"
#include "raster/dither_method.h"
#include "raster/geometry.h"

namespace animotra {

class CNameCounters;
class ByteSource;
class ByteSink;
class MemorySink;
struct LoadFlags;
class COrvImageInfoPack;
struct CSaveExtraData;
struct AviSaveSettings;
struct COpenFileEnv;
class COrvImageIOProgress;

// The GIF output options of a new animation, which the Optimize page's default button brings
// back.
inline constexpr int32_t kDefaultColorCount = 256;
inline constexpr DitherMethod kDefaultDitherMethod = DitherMethod::FloydSteinberg;
inline constexpr int32_t kDefaultDitherAmount = 100;
inline constexpr COLORREF kDefaultMatte = 0xFFFFFF;
inline constexpr bool kDefaultOldBrowser = true;
// The matte value for none: partly transparent pixels are then blended over nothing.
inline constexpr COLORREF kNoMatte = kNoColor;

class CAnimation {
public:
    CAnimation() = default;
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;
    virtual ~CAnimation();

    int GetFrameCount() const { return int(m_frames.size()); }
    // Throws std::out_of_range outside 0..count-1.
    CAnimFrame* GetFrame(int index) const;
    const std::vector<CAnimFrame*>& Frames() const { return m_frames; }

    void AddFrame(CAnimFrame* frame);
    // Inserts before the frame at index, or appends when index equals the count. Any other index
    // is refused (false, nothing inserted): a frame past the end would leave a hole.
    bool InsertFrame(int index, CAnimFrame* frame);
    // Throws std::out_of_range outside 0..count-1.
    void RemoveFrameAt(int index);
    int GetFrameIndex(const CAnimFrame* frame) const;
    int GetTotalDelay() const;
    void ReverseFrames();
    // Appends every frame of the other animation and widens the canvas to the larger of both.
    void AppendFrames(const CAnimation& other);

    void AddObject(CFrameObject* object, bool unique);
    void RenameObjects(CNameCounters& counters);
    void OffsetObjectInstances(const CFrameObject* object, int dx, int dy);
    // Gives every frame one placement of every object that any frame shows, in order of first
    // appearance; a frame's own placements become visible, the others are copies of the first
    // placement met.
    void SpreadObjectsToAllFrames();

    // Releases frames and objects and resets the canvas; background and output options stay.
    void Clear();
    void ResetOutputOptions();
    bool HasDefaultOutputOptions() const;
    std::string GetComment() const { return m_strComment; }

    // Writes the project file through a temporary file in the target folder; the target is
    // replaced only when every write and the close succeeded, and when what was written reads
    // back as a project (CheckProjectBytes). False on any failure, with failureReason (when
    // given) set to the message saying why the written bytes would not open, else 0.
    bool WriteProject(const std::filesystem::path& path, CProgressCallback* progress,
                      int* failureReason = nullptr) const;
    // The same into any sink (offsets are counted from the sink's start).
    bool WriteProject(ByteSink& sink, CProgressCallback* progress) const;
    // The whole project file into memory.
    bool ComposeProject(MemorySink& mem, CProgressCallback* progress) const;
    // Reads a project file into this (cleared) animation by its version. On failure the
    // animation is cleared again and false returned. flags (optional) learns whether the
    // names and placements came from a project as stored.
    bool ReadProject(const std::filesystem::path& path, CProgressCallback* progress,
                     LoadFlags* flags);
    bool ReadProject(ByteSource& source, CProgressCallback* progress, LoadFlags* flags);
    bool ReadProjectV1000(ByteSource& source, CProgressCallback* progress);
    bool ReadProjectV2000(ByteSource& source, CProgressCallback* progress, LoadFlags* flags);
    bool ReadProjectV2001(ByteSource& source, CProgressCallback* progress, LoadFlags* flags);
    bool ReadProjectV2002(ByteSource& source, CProgressCallback* progress, LoadFlags* flags);
    bool ReadProjectV2003(ByteSource& source, CProgressCallback* progress, LoadFlags* flags);

    // Saving through the image library (io/save_roads.cpp). The format follows the upper-cased
    // extension of the path's last component; false, with nothing written, for any other.
    bool SaveToFile(const std::filesystem::path& path, const CSaveExtraData& extra,
                    CProgressCallback* progress) const;
    // One 8-bit image and mask per frame for ICO, CUR and ANI, by the pack's format.
    bool BuildIconPack(COrvImageInfoPack& pack, const CSaveExtraData& extra, COLORREF matte) const;
    // The frame composed as the pack's picture and its placements as layers.
    bool BuildPsdLayers(COrvImageInfoPack& pack, const CAnimFrame* frame) const;
    // The animation as a Flash movie (files/swf_export.cpp): lossless or JPEG bitmaps at the
    // quality, a whole frame rate. Written through a temporary file renamed over the path, so
    // a failure leaves neither a partial file nor a damaged target.
    bool SaveSwf(const std::filesystem::path& path, bool lossless, int jpegQuality, int frameRate,
                 CProgressCallback* progress) const;
    // The animation as an AVI video (files/avi_export.cpp), written through a temporary file
    // renamed over the path. False, with nothing written, when the audio file named has no
    // audio an AVI can hold, or when any step fails.
    bool SaveAvi(const std::filesystem::path& path, const AviSaveSettings& settings,
                 CProgressCallback* progress) const;
    // Opening and importing files (io/anim_open.cpp, io/avi_reader.cpp). Loaders fill a
    // cleared scratch animation; the caller names, spreads and moves the result.
    bool OpenFile(const std::filesystem::path& path, CProgressCallback* progress, LoadFlags& flags,
                  const COpenFileEnv& env);
    // flags, when given, learns of pages of the file that were left out.
    bool LoadImageFile(const std::filesystem::path& path, bool layers, CProgressCallback* progress,
                       const COpenFileEnv& env, LoadFlags* flags = nullptr);
    bool LoadLayersAsObjects(COrvImageInfoPack& pack);
    // fileBitCount, when given, learns the bits a pixel the file itself stores; fileColorCount
    // the colours of the file's own table for a picture of 8 bits or fewer (0: not known, all
    // the bits can tell apart).
    bool LoadFirstImage(const std::filesystem::path& path, COrvImageIOProgress* progress,
                        int* fileBitCount = nullptr, int* fileColorCount = nullptr);
    bool OpenPreviewImage(const std::filesystem::path& path, int* fileBitCount = nullptr,
                          int* fileColorCount = nullptr);
    // False (frames unchanged) when the full pictures would not fit the budget.
    bool CoalesceGifFrames(uint64_t memoryBudget);
    bool ImportFiles(const std::vector<std::filesystem::path>& names, CProgressCallback* progress,
                     const COpenFileEnv& env);
    // flags, when given, learns of a video whose frames end before its header says.
    bool ImportAvi(const std::filesystem::path& path, CProgressCallback* progress,
                   const COpenFileEnv& env, LoadFlags* flags = nullptr);

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nSourceTransparentIndex = 0;
    COLORREF m_clrBackground = 0xFFFFFF;
    int32_t m_nGifVersion = 0;  // 0 unknown, 1 "87a", 2 "89a"
    CFrameObjectList m_objects;
    bool m_bLoopForever = true;
    int32_t m_nRepeatCount = 1;
    std::string m_strComment;
    int32_t m_nColorCount = kDefaultColorCount;
    DitherMethod m_nDitherMethod = kDefaultDitherMethod;
    int32_t m_nDitherAmount = kDefaultDitherAmount;
    COLORREF m_clrMatte = kDefaultMatte;  // IsNoColor: none
    bool m_bOldBrowser = kDefaultOldBrowser;

private:
    bool ReadProjectV2xxx(ByteSource& source, int version, CProgressCallback* progress,
                          LoadFlags* flags);

    std::vector<CAnimFrame*> m_frames;  // each holds one reference
};

// Checks the model's central rule: every frame holds as many placements as there are objects,
// and its k-th placement shows the k-th object. Returns an empty string when it holds, else a
// description of the first breach (for assertions and test messages).
std::string CheckCentralRule(const CAnimation& animation);

}  // namespace animotra
