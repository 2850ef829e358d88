// Internal to the Windows backend: the side file of subtitles beside a medium.
#pragma once

#include <string>
#include <vector>

#include "platform/subtitles.h"

namespace platform::win32 {

// The cues of the first readable side file that has any: the medium's base name with .srt,
// .ass, .ssa or .vtt (file names match without regard to case here). Text that is not UTF-8
// is read in the system's code page. No cues when there is none; a file that can't be read
// or holds no cue is passed over silently.
std::vector<Cue> ReadSideSubtitles(const std::string& mediaPath);

}  // namespace platform::win32
