// Makes the requesters: the message boxes and the open-file dialog. Each backend that
// provides them defines MakeRequesters; the build links exactly one.
#pragma once

#include <memory>

#include "platform/requesters.h"

namespace platform {

// Made after the Toolkit; never nullptr; the caller owns it.
std::unique_ptr<Requesters> MakeRequesters();

}  // namespace platform
