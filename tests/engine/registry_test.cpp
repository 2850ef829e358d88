// The engine on a GStreamer that lacks elements. Each case runs this program again in a child
// process whose GStreamer sees only a chosen plug-in folder and a fresh registry (GStreamer
// starts once per process, so the parent cannot do it). The child runs the RegistryChild case
// of the same name and leaves a mark file when it got to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "child_process.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

// Runs RegistryChild.DISABLED_<name> with GStreamer's plug-ins taken from `plugins` only.
bool RunWithPlugins(const std::string& name, const std::string& plugins) {
    return RunChild("RegistryChild", name,
                    {"GST_PLUGIN_SYSTEM_PATH_1_0=" + plugins, "GST_PLUGIN_PATH_1_0=",
                     "GST_PLUGIN_PATH=", "GST_REGISTRY_1_0=" + Folder() + name + ".registry"},
                    {"GST_"});
}

TEST(Registry, InitialiseFailsWithoutPlayback) {
    std::string empty = Folder() + "no-plugins";
    fs::create_directories(empty);
    EXPECT_TRUE(RunWithPlugins("WithoutPlugins", empty));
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
    EXPECT_TRUE(RunWithPlugins("WithoutAutoaudiosink", plugins));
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
