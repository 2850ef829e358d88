#include "child_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "media_files.h"

extern char** environ;

namespace enginetest {

namespace {

constexpr const char* ChildMark = "MINNOW_ENGINE_TEST_CHILD_MARK";

std::string NameOf(const std::string& variable) { return variable.substr(0, variable.find('=')); }

bool Kept(const std::string& variable, const std::vector<std::string>& set,
          const std::vector<std::string>& dropped) {
    const std::string name = NameOf(variable);
    auto replaced = [&](const std::string& entry) { return NameOf(entry) == name; };
    auto droppedBy = [&](const std::string& prefix) { return name.rfind(prefix, 0) == 0; };
    return std::none_of(set.begin(), set.end(), replaced) &&
           std::none_of(dropped.begin(), dropped.end(), droppedBy);
}

}  // namespace

bool RunChild(const std::string& suite, const std::string& name,
              const std::vector<std::string>& set, const std::vector<std::string>& dropped) {
    namespace fs = std::filesystem;
    const std::string mark = Folder() + name + ".ran";
    std::vector<std::string> variables{std::string(ChildMark) + "=" + mark};
    variables.insert(variables.end(), set.begin(), set.end());
    for (char** entry = environ; *entry; ++entry)
        if (Kept(*entry, set, dropped)) variables.emplace_back(*entry);
    std::vector<char*> env;
    for (std::string& variable : variables) env.push_back(variable.data());
    env.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=" + suite + ".DISABLED_" + name;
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

}  // namespace enginetest
