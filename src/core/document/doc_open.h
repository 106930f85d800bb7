// The document's file opener: the animation's open road with the shell's environment.
#pragma once

#include "document/animotra_doc.h"
#include "files/anim_open.h"

namespace animotra {

// The document's file opener over CAnimation::OpenFile.
FileOpener MakeFileOpener(COpenFileEnv env);

}  // namespace animotra
