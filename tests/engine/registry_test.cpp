// The engine on a GStreamer that lacks elements. Each case runs this program again in a child
// process whose GStreamer sees only a chosen plug-in folder and a fresh registry (GStreamer
// starts once per process, so the parent cannot do it). The child runs the RegistryChild case
// of the same name and leaves a mark file when it got to its end.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"

extern char** environ;

namespace enginetest {
namespace {

namespace fs = std::filesystem;

constexpr const char* ChildMark = "MINNOW_ENGINE_TEST_CHILD_MARK";

// Runs RegistryChild.DISABLED_<name> with GStreamer's plug-ins taken from `plugins` only. True
// when it passed and reached its end. The child cases are disabled in a normal run: they only
// make sense in the child, and a skip for them would hide one that is not expected.
bool RunChild(const std::string& name, const std::string& plugins) {
    std::string mark = Folder() + name + ".ran";
    std::vector<std::string> variables{std::string(ChildMark) + "=" + mark,
                                       "GST_PLUGIN_SYSTEM_PATH_1_0=" + plugins,
                                       "GST_PLUGIN_PATH_1_0=", "GST_PLUGIN_PATH=",
                                       "GST_REGISTRY_1_0=" + Folder() + name + ".registry"};
    for (char** entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("GST_", 0) != 0) variables.emplace_back(*entry);
    std::vector<char*> env;
    for (std::string& variable : variables) env.push_back(variable.data());
    env.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=RegistryChild.DISABLED_" + name;
    std::string alsoDisabled = "--gtest_also_run_disabled_tests";
    std::vector<char*> argv{self.data(), filter.data(), alsoDisabled.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), env.data()) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(mark);
}

bool InChild() { return std::getenv(ChildMark) != nullptr; }

void MarkChildDone() { std::ofstream(std::getenv(ChildMark)) << "ran\n"; }

TEST(Registry, InitialiseFailsWithoutPlayback) {
    std::string empty = Folder() + "no-plugins";
    fs::create_directories(empty);
    EXPECT_TRUE(RunChild("WithoutPlugins", empty));
}

TEST(RegistryChild, DISABLED_WithoutPlugins) {
    ASSERT_TRUE(InChild());
    EXPECT_FALSE(platform::MakeMediaEngine()->Initialise());
    MarkChildDone();
}

// Every plug-in but the one with autoaudiosink: the stand-in sink must still keep time.
TEST(Registry, SoundKeepsRealTimeWithoutAutoaudiosink) {
    std::string plugins = Folder() + "plugins-without-autodetect";
    fs::create_directories(plugins);
    for (const fs::directory_entry& entry : fs::directory_iterator(MINNOW_GST_PLUGINS_DIR)) {
        std::string name = entry.path().filename();
        if (name != "libgstautodetect.so") fs::create_symlink(entry.path(), plugins + "/" + name);
    }
    EXPECT_TRUE(RunChild("WithoutAutoaudiosink", plugins));
}

TEST(RegistryChild, DISABLED_WithoutAutoaudiosink) {
    ASSERT_TRUE(InChild());
    auto engine = platform::MakeMediaEngine();
    ASSERT_TRUE(engine->Initialise());
    ASSERT_TRUE(engine->Load(PathOf(Medium::Wav)));
    Clock::time_point start = Clock::now();
    engine->Play(nullptr);
    while (!engine->TakeEndOfStream() && Clock::now() - start < milliseconds(5000))
        std::this_thread::sleep_for(milliseconds(5));
    EXPECT_GT(Clock::now() - start, milliseconds(1600));  // the sound lasts 2 s
    MarkChildDone();
}

}  // namespace
}  // namespace enginetest
