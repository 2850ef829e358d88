// The requesters of this platform: the message boxes and the open-file dialog.
#pragma once

#include <memory>

#include "platform/requesters.h"

namespace platform {

// Made after the Toolkit; the caller owns it.
std::unique_ptr<Requesters> MakeRequesters();

}  // namespace platform
