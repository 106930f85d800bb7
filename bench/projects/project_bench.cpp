// The editor's two large projects (200 pasted 1900 x 1060 rectangles on a 1920 x 1080 canvas,
// and 400 full-canvas pictures) saved and reopened with the machine's memory budget; each in a
// child process, so the peak memory printed is that project's alone. Also the share of the save
// the check of the written bytes takes.
//
//   animotra_project_bench [divisor] [rectangles]
//   (every side divided by the divisor, 1 for full size by default; 200 rectangles by default)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/byte_stream.h"
#include "base/memory_budget.h"
#include "core/document/large_projects.h"
#include "model/project_file.h"

using namespace animotra;

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

int RunOne(int which, int divisor, int rectangles, const std::filesystem::path& dir) {
    const char* name = which == 0 ? "rectangles" : "pictures";
    const std::filesystem::path path = dir / (std::string(name) + ".amt");
    uint64_t held = 0;
    double saveMs = 0, composeMs = 0, checkMs = 0;
    {
        CAnimation made;
        if (which == 0)
            test::MakePastedRectangles(made, divisor, rectangles);
        else
            test::MakeFullCanvasImages(made, divisor);
        held = test::PictureBytes(made);
        auto t0 = std::chrono::steady_clock::now();
        int why = 0;
        if (!made.WriteProject(path, nullptr, &why)) {
            std::printf("%-10s save FAILED (reason %d)\n", name, why);
            return 1;
        }
        saveMs = Since(t0);
        // The check alone, on the bytes the save composes.
        MemorySink mem;
        t0 = std::chrono::steady_clock::now();
        made.ComposeProject(mem, nullptr);
        composeMs = Since(t0);
        t0 = std::chrono::steady_clock::now();
        if (CheckProjectBytes(mem.Data()) != 0) return 1;
        checkMs = Since(t0);
    }
    CAnimation back;
    LoadFlags flags;
    const auto t0 = std::chrono::steady_clock::now();
    const bool opened = back.ReadProject(path, nullptr, &flags);
    const double openMs = Since(t0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "%-10s held %7.1f MB  file %8.1f KB  save %8.1f ms (compose %8.1f, check %6.1f = %4.1f%% "
        "of the save)  reopen %s %8.1f ms  budget %6.1f GB  peak %7.1f MB\n",
        name, held / 1048576.0, std::filesystem::file_size(path) / 1024.0, saveMs, composeMs,
        checkMs, 100.0 * checkMs / saveMs, opened ? "ok" : "REFUSED", openMs,
        MemoryBudget() / 1073741824.0, usage.ru_maxrss / 1024.0);
    std::filesystem::remove(path);
    return opened && test::PictureBytes(back) == held ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int divisor = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const int rectangles = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("amt_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    int failed = 0;
    for (int which = 0; which < 2; ++which) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const int r = RunOne(which, divisor, rectangles, dir);
            std::fflush(stdout);
            _exit(r);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    std::filesystem::remove_all(dir);
    return failed;
}
