// Internal to the GStreamer backend: the side file of subtitles beside a medium, shown when
// the medium has no text of its own.
#pragma once

#include <string>
#include <vector>

#include "platform/subtitles.h"

namespace platform {

// The cues of the first readable side file that has any: the medium's base name with .srt,
// .ass, .ssa or .vtt, the exact name first, then one that differs only in case. No cues when
// there is none; a file that can't be read or holds no cue is passed over silently.
std::vector<Cue> ReadSideSubtitles(const std::string& mediaPath);

// The locale's code page for text that is not UTF-8; Windows-1252 when the locale is UTF-8.
std::string LegacyCodePageName();

}  // namespace platform
