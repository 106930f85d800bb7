// Project files come from anywhere. Whatever the bytes, reading must end cleanly; the save's
// check of what it wrote must agree with the reader; a file that is accepted must give a model
// that keeps its central rule and that saves and reopens to the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/byte_stream.h"
#include "model/animation.h"
#include "model/project_file.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "read_project: %s %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace animotra;
    CAnimation animation;
    MemorySource source(data, size);
    LoadFlags flags;
    // Far below libFuzzer's memory limit, so a file that asks for huge drawings is refused
    // rather than reported.
    flags.memoryBudget = uint64_t(256) << 20;
    const std::vector<uint8_t> bytes(data, data + size);
    const int check = CheckProjectBytes(bytes);
    if (!animation.ReadProject(source, nullptr, &flags)) {
        if (animation.GetFrameCount() != 0 || animation.m_objects.GetCount() != 0)
            Fail("a refused file left frames or objects behind");
        // Refused as damaged, not for this run's memory: the check must refuse it too.
        if (flags.failureReason == 0 && check == 0) Fail("the save's check passes a damaged file");
        return 0;
    }
    if (check != 0) Fail("the save's check refuses a file the reader opens");
    // The oldest version keeps one picture per frame; opening spreads them as the document does.
    if (!flags.loadedFromProject) animation.SpreadObjectsToAllFrames();
    if (std::string breach = CheckCentralRule(animation); !breach.empty())
        Fail("central rule broken:", breach);

    MemorySink first;
    if (!animation.WriteProject(first, nullptr)) Fail("an accepted file cannot be saved");
    if (CheckProjectBytes(first.Data()) != 0) Fail("the save would refuse an accepted file");
    CAnimation reopened;
    MemorySource saved(first.Data());
    LoadFlags again;
    again.memoryBudget = flags.memoryBudget;
    if (!reopened.ReadProject(saved, nullptr, &again)) Fail("a saved file cannot be reopened");
    MemorySink second;
    if (!reopened.WriteProject(second, nullptr)) Fail("a reopened file cannot be saved");
    if (second.Data() != first.Data()) Fail("saving a reopened file changed its bytes");
    return 0;
}
