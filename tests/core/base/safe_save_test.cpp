// Saving over a file: a save killed at any moment leaves the old file or the new one and no
// debris that outlives the next save; the replacement keeps the old file's permission bits; a
// read-only file is not replaced.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/byte_stream.h"

namespace animotra {
namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path = fs::temp_directory_path() / ("animotra-save-" + std::to_string(getpid()));
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

constexpr size_t kFileSize = size_t(6) << 20;

// One whole save of the letter repeated over the file's size.
bool Save(const fs::path& target, char letter, bool unnamed) {
    AtomicFileWriter out(target, unnamed);
    if (!out.IsOpen()) return false;
    const std::vector<char> chunk(size_t(64) << 10, letter);
    for (size_t n = 0; n < kFileSize; n += chunk.size())
        if (!out.Sink().Write(chunk.data(), chunk.size())) return false;
    return out.Commit();
}

// A complete save: the size and a single letter throughout.
bool Whole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), {});
    return data.size() == kFileSize && (data[0] == 'A' || data[0] == 'B') &&
           data.find_first_not_of(data[0]) == std::string::npos;
}

bool IsOurTemp(const std::string& name) {
    return name.rfind(".picture.amt.", 0) == 0 && name.size() == 13 + 6 + 4 &&
           name.compare(name.size() - 4, 4, ".tmp") == 0;
}

TEST(SafeSave, KilledSavesLeaveTheOldOrTheNewFileAndNoDebris) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
        Folder folder;
        const fs::path target = folder.path / "picture.amt";
        ASSERT_TRUE(Save(target, 'A', unnamed));
        std::mt19937 random(7);
        int leftBehind = 0;
        for (int kill = 0; kill < 15; ++kill) {
            pid_t pid = fork();
            if (pid == 0) {
                for (int i = 0;; ++i) Save(target, i % 2 ? 'A' : 'B', unnamed);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
            ::kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(Whole(target)) << "after kill " << kill;
            for (const std::string& name : folder.Names()) {
                if (name == "picture.amt") continue;
                // Only a named temporary file of ours may be there, and the next save takes it.
                EXPECT_TRUE(IsOurTemp(name)) << name;
                ++leftBehind;
            }
            // An unnamed file has a name only between the last write and the rename.
            if (unnamed) {
                EXPECT_LE(leftBehind, 1);
            }
            ASSERT_TRUE(Save(target, 'A', unnamed));
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.amt"});
        }
        // The named road is the one that leaves files behind; this shows the kills hit saves.
        if (!unnamed) {
            EXPECT_GT(leftBehind, 0);
        }
    }
}

TEST(SafeSave, ReplacementKeepsPermissionsAndReadOnlyFilesStay) {
    Folder folder;
    const fs::path target = folder.path / "picture.amt";
    std::ofstream(target) << "old";
    for (unsigned mode : {0640u, 0600u, 0664u}) {
        chmod(target.c_str(), mode);
        ASSERT_TRUE(Save(target, 'A', true));
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
    chmod(target.c_str(), 0444);
    EXPECT_TRUE(TargetIsReadOnly(target));
    AtomicFileWriter refused(target);
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_TRUE(refused.RefusedReadOnly());
    EXPECT_FALSE(Save(target, 'B', true));
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(in.get(), 'A');
    EXPECT_FALSE(TargetIsReadOnly(folder.path / "new.amt"));
}

}  // namespace
}  // namespace animotra
