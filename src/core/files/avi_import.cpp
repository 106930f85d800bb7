// Importing an AVI video as frames: how many frames are kept within the memory budget, and
// the delay they are shown for.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/resource_ids.h"
#include "base/settings.h"
#include "files/anim_open.h"
#include "imageio/avi_reader.h"
#include "model/animation.h"
#include "model/project_file.h"

namespace animotra {

bool CAnimation::ImportAvi(const std::filesystem::path& path, CProgressCallback* progress,
                           const COpenFileEnv& env, LoadFlags* flags) {
    CAviReader reader;
    if (!reader.CheckHeader(path)) return false;
    m_nWidth = reader.m_nWidth;
    m_nHeight = reader.m_nHeight;
    if (!reader.Open(path) || !reader.OpenVideoStream()) return false;
    const int total = reader.m_nTotalFrames;
    if (total <= 0 || reader.m_nWidth <= 0 || reader.m_nHeight <= 0) return false;

    // How many frames fit is known before reading: when not all do, about a third of what
    // fits is kept, spread evenly over the whole video, and nothing is read twice.
    uint64_t frameBytes = 40 + uint64_t(reader.m_nWidth) * uint64_t(reader.m_nHeight) * 4;
    uint64_t fit = env.Budget() / frameBytes;
    std::vector<int> keep;
    if (fit >= uint64_t(total)) {
        for (int i = 0; i < total; ++i) keep.push_back(i);
    } else {
        if (fit <= 2) return false;
        int target = int(fit / 3);
        keep = KeepSchedule(total, target, total / target, total % target);
    }
    // The end of the file or a decode error ends the reading; the frames read so far stay as
    // they are.
    const bool whole = reader.ReadFrames(keep, progress);
    reader.Close();
    const size_t m = reader.m_frames.size();
    if (m == 0) return false;

    // Each kept frame stands for the stretch of the video up to the next one: one frame's
    // time when all are kept, the schedule's spacing when only some fit. A video that ends
    // early does not stretch what it held over the length its header claims.
    const CSettings& settings = env.settings ? *env.settings : AppSettings();
    double delay;
    if (reader.m_nRate == 0)
        delay = settings.DefaultDelay;
    else
        delay = std::floor(
            double(reader.m_nScale) * total * 100.0 / reader.m_nRate / double(keep.size()) + 0.5);
    if (!whole && flags) {
        flags->warning = IDS_FILE_PARTLY_READ;
        flags->warningReason = IDS_OPEN_REASON_VIDEO_ENDED;
        flags->warningNumber = reader.FramesDecoded();
    }
    uint16_t d = uint16_t(std::clamp(delay, 1.0, 65535.0));
    for (ImagePtr& img : reader.m_frames) {
        auto* frame = new CAnimFrame(d);
        auto* object = new CFrameObject(kObjImage);
        object->SetImage(std::move(img));
        AddObject(object, false);
        auto* instance = new CObjectInstance();
        instance->SetObject(object);
        frame->m_instances.AddTail(instance);
        AddFrame(frame);
    }
    reader.DestroyFrames();
    return true;
}

}  // namespace animotra
