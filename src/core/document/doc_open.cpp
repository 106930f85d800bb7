/*
 * Turns CAnimation::OpenFile into a FileOpener whose lambda carries its own copy of the
 * environment.
 */
#include "document/doc_open.h"

namespace animotra {

FileOpener MakeFileOpener(COpenFileEnv env) {
    return
        [env](CAnimation& scratch, const std::filesystem::path& path, CProgressCallback* progress,
              LoadFlags& flags) { return scratch.OpenFile(path, progress, flags, env); };
}

}  // namespace animotra
