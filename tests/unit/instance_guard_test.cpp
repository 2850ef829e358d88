// The program path split and the single-instance guard.
#include "shell/instance_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"

namespace {

// A kernel that also remembers which lock names were asked for.
class LockRecordingKernel : public fakes::FakeKernel {
  public:
    std::vector<std::string> lockNames;
    bool AcquireInstanceLock(const std::string& name) override {
        lockNames.push_back(name);
        return FakeKernel::AcquireInstanceLock(name);
    }
};

struct GuardApp {
    fakes::TestApp t;
    LockRecordingKernel kernel;
    minnow::App app{.platform = {.windows = t.windows,
                                 .pictures = t.pictures,
                                 .media = t.media,
                                 .requesters = t.requesters,
                                 .desktop = t.desktop,
                                 .kernel = kernel}};
};

TEST(ReadProgramPath, SplitsAtTheLastSeparator) {
    struct Case {
        const char* path;
        const char* fileName;
        const char* fullName;
    };
    const Case cases[] = {
        {"/opt/minnow/bin/minnow", "minnow", "/opt/minnow/bin/minnow"},
        {"/home/ann/My Player/minnow.copy", "minnow.copy", "/home/ann/My Player/minnow.copy"},
        {"\"C:\\Program Files\\Minnow\\minnow.exe", "minnow.exe",
         "C:\\Program Files\\Minnow\\minnow.exe"},
        {"C:\\Minnow/bin\\minnow.exe", "minnow.exe", "C:\\Minnow/bin\\minnow.exe"},
        {"minnow", "minnow", "minnow"},
        {"/", "", "/"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        fakes::TestApp t;
        t.kernel.programPath = c.path;
        minnow::ReadProgramPath(t.app);
        EXPECT_EQ(t.app.identity.programFileName, c.fileName) << c.path;
        EXPECT_EQ(t.app.identity.programFullName, c.fullName) << c.path;
    }
}

TEST(SingleInstanceGuard, TheFirstCopyGoesOn) {
    GuardApp g;
    g.kernel.programPath = "/usr/local/bin/minnow";
    minnow::SingleInstanceGuard(g.app);
    EXPECT_EQ(g.kernel.lockNames, std::vector<std::string>{"minnow"});
    EXPECT_EQ(g.kernel.endCalls, 0);
    EXPECT_EQ(g.app.identity.programFullName, "/usr/local/bin/minnow");
}

TEST(SingleInstanceGuard, ASecondCopyEndsSilently) {
    GuardApp g;
    g.kernel.lockFree = false;
    g.app.identity.programFileName = "minnow-copy";
    EXPECT_THROW(minnow::SingleInstanceGuard(g.app), fakes::ProgramEnded);
    EXPECT_EQ(g.kernel.lockNames, std::vector<std::string>{"minnow-copy"});
    EXPECT_EQ(g.kernel.endCalls, 1);
    EXPECT_TRUE(g.t.requesters.boxes.empty());
    EXPECT_TRUE(g.t.windows.log.empty());
    EXPECT_TRUE(g.t.desktop.urls.empty());
}

}  // namespace
