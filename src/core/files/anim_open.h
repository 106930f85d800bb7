// Opening files into an animation: the extension table, what the opening roads need from
// windows (the PSD question, the import messages) and what an open takes from outside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/resource_ids.h"
#include "imageio/image_io.h"
#include "model/animation.h"

namespace animotra {

struct CSettings;
class CNameCounters;

// What the opening roads ask of the user. The shell shows the dialogs; tests record.
class IOpenFileUi {
public:
    virtual ~IOpenFileUi() = default;
    // The PSD import question for a file with several layers. fashion (0 import as layers,
    // 1 all images into one layer) and showNextTime come in with the settings' values; what
    // they hold on return is stored back.
    virtual void AskPsdImport(int& fashion, bool& showNextTime) = 0;
    // An error box with a string-table message formatted with the argument.
    virtual void ShowError(int id, const std::string& argument) = 0;
    // A Yes/No question with the question icon; true for Yes.
    virtual bool AskYesNo(int id, const std::string& argument) = 0;
};

// Everything an opening road takes from outside the animation.
struct COpenFileEnv {
    CSettings* settings = nullptr;      // null: the application's
    CNameCounters* counters = nullptr;  // null: the application's
    IOpenFileUi* ui = nullptr;          // null: no question; the stored choices hold
    // Upper bound of the pixel memory of one load, of coalescing GIF frames and of the
    // frames kept from a video. Allocations past it are refused up front: on Linux a failed
    // allocation ends the process instead of returning null. 0 for the machine's budget
    // (MemoryBudget) at the time of the open.
    uint64_t memoryBudget = 0;
    uint64_t Budget() const;
};

// The picture formats by extension (the last path component's, any case): the library's
// format code and option word. False for an extension that is not a picture format of the
// library (projects and videos are not).
bool ImageFormatForPath(const std::filesystem::path& path, ImageIOFormat& format, int& option);

// The reason shown under "cannot open" for a result of the image-file library.
int OpenFailureReason(ORVRESULT result);
// The reason a load of the file failed: the one the reader gave, else whether the file could
// be read at all, is of a kind the editor opens, or is damaged.
int OpenFailureReason(const std::filesystem::path& path, const LoadFlags& flags);

}  // namespace animotra
