// GStreamer's loops (colour conversion, volume, ...) run as machine code that ORC generates
// at run time and maps from an unlinked file in the first of $XDG_RUNTIME_DIR, $HOME, $TMPDIR
// and /tmp where such a mapping can be made. On a full filesystem the mapping is made all
// the same, and writing the code into it then ends the process with SIGBUS.
#pragma once

namespace platform {

// Whether the folder ORC will take has room for its code; true also where ORC will take none
// (it then uses memory of its own).
bool GeneratedCodeHasRoom();

// Call before GStreamer starts. Where there is no room, tells ORC to run its loops without
// generated code (ORC_CODE=backup): slower, never a fault. Elsewhere changes nothing.
void AvoidGeneratedCodeWithoutRoom();

}  // namespace platform
