// The folder GStreamer's generated code is mapped from: when it is full, pictures still
// come (without generated code); where it has room, the generated code is kept. Each case
// plays in a child process, since the choice is made before GStreamer starts. A full folder
// is a small tmpfs of the test's own, which takes root to mount; without, that case skips.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

constexpr const char* ExpectBackup = "MINNOW_TEST_EXPECT_ORC_BACKUP";

// A tmpfs of 64 KiB mounted at the path and filled to the last byte; unmounted at the end.
class FullFolder {
  public:
    explicit FullFolder(std::string path) : path_(std::move(path)) {
        if (mkdir(path_.c_str(), 0700) != 0) return;
        mounted_ = mount("minnow-test", path_.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0;
        if (mounted_) Fill();
    }
    ~FullFolder() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
        rmdir(path_.c_str());
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Path() const { return path_; }

  private:
    void Fill() {
        const int fd = open((path_ + "/fill").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::vector<char> block(4096, 0);
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0) close(fd);
    }

    std::string path_;
    bool mounted_ = false;
};

bool PlaysWithRuntimeFolder(const std::string& folder, bool expectBackup) {
    return RunChild(
        "RuntimeFolderChild", "Plays",
        {"XDG_RUNTIME_DIR=" + folder, std::string(ExpectBackup) + "=" + (expectBackup ? "1" : "0")},
        {"ORC_"});
}

TEST(RuntimeFolder, FullFolderStillGivesPictures) {
    FullFolder full(Folder() + "full-runtime");
    if (!full.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    EXPECT_TRUE(PlaysWithRuntimeFolder(full.Path(), true));
}

TEST(RuntimeFolder, FolderWithRoomKeepsGeneratedCode) {
    const std::string folder = Folder() + "runtime";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_TRUE(PlaysWithRuntimeFolder(folder, false));
}

TEST(RuntimeFolderChild, DISABLED_Plays) {
    ASSERT_TRUE(InChild());
    RecordingOutput output;  // outlives the engine
    output.Expect(FixtureWidth, FixtureHeight);
    auto engine = platform::MakeMediaEngine();
    ASSERT_TRUE(engine->Initialise());
    const char* code = std::getenv("ORC_CODE");
    EXPECT_EQ(code != nullptr && std::string(code) == "backup",
              std::string(std::getenv(ExpectBackup)) == "1");
    ASSERT_TRUE(engine->Load(PathOf(Medium::Avi)));
    engine->SetAudio(0);
    engine->Play(&output);
    Clock::time_point end = Clock::now() + milliseconds(5000);
    while (output.Frames() < 10 && Clock::now() < end) {
        engine->Position();
        std::this_thread::sleep_for(milliseconds(5));
    }
    EXPECT_GE(output.Frames(), 10);
    EXPECT_EQ(output.BadFrames(), 0);
    MarkChildDone();
}

}  // namespace
}  // namespace enginetest
