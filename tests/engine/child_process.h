// Cases that need GStreamer started under other conditions (another plug-in folder, another
// environment) run in a child process: GStreamer starts once per process. Such a case is a
// disabled test, DISABLED_<name>, that only makes sense in the child (a skip for it in a
// normal run would hide one that is not expected); it calls MarkChildDone at its end.
#pragma once

#include <string>
#include <vector>

namespace enginetest {

// Runs <suite>.DISABLED_<name> of this program in a child whose environment is this one's
// with each NAME=value of `set` in place of that variable, and without the variables that
// start with one of `dropped`. True when the child passed and reached its end.
bool RunChild(const std::string& suite, const std::string& name,
              const std::vector<std::string>& set, const std::vector<std::string>& dropped = {});

bool InChild();
void MarkChildDone();

}  // namespace enginetest
