// One pass of a long save: its status text shown with the bar at 0 while the pass runs, the
// bar moved as it goes, both hidden when it ends.
#pragma once

#include <cstdint>

#include "base/message_text.h"
#include "base/progress.h"

namespace animotra {

class CStatusPass {
public:
    CStatusPass(CProgressCallback* bar, int textId) : bar_(bar) {
        if (bar_) bar_->Begin(MessageText(textId), 100, 0);
    }
    ~CStatusPass() {
        if (bar_) bar_->End();
    }
    CStatusPass(const CStatusPass&) = delete;
    CStatusPass& operator=(const CStatusPass&) = delete;
    void Step(int64_t done, int64_t count) {
        if (bar_ && count > 0) PumpProgressMessage(bar_, int(done * 100 / count));
    }

private:
    CProgressCallback* bar_;
};

}  // namespace animotra
