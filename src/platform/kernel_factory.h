// Makes the kernel services. Each backend that provides them defines MakeKernel; the build
// links exactly one.
#pragma once

#include <memory>

#include "platform/kernel.h"

namespace platform {

// One per process, made by main() before the single-instance guard. The caller owns it; the
// instance lock it takes stays held until the process ends, even if the object is destroyed.
std::unique_ptr<Kernel> MakeKernel();

}  // namespace platform
