// The toolkits report a wheel's turn as a signed distance, 120 to a notch (positive away
// from the user), in a 16-bit field on Windows.
#pragma once

namespace platform {

// Whole notches in a distance, truncated toward zero: a turn under one notch is none. The
// distance is first limited to the 16-bit range the Windows message carries.
int WheelNotchesOf(int distance);

}  // namespace platform
