// Full-screen mode and the window layout for a newly opened medium.
#pragma once

#include "platform/window_layer.h"

namespace minnow {

struct App;

// Minimizes the desktop's other windows, hides the panel, gives the VideoWindow the whole
// screen (full-screen state, black unsoftened background, no close button) and parks the
// TransportWindow as 1 x 1 beyond the screen's lower right corner. A hidden VideoWindow
// stays hidden.
void EnterFullScreen(App& app);
// Shows the panel, centres the VideoWindow at the picture's size plus the frame and shows it,
// and puts the TransportWindow centred at the bottom of the screen: on the panel's top edge
// when the panel lies along the bottom, else on the screen's bottom edge. The frame is
// painted by the size event that follows.
void LeaveFullScreen(App& app);
// Main-loop step: Alt+Enter (MenuEvent 100) toggles the mode.
void FullScreenShortcutRule(App& app, const platform::Event& event);
// Main-loop step: in full screen, another active window leaves full-screen mode.
void ForegroundCheck(App& app);
// CursorTimer callback: hides the pointer in full-screen mode; the next pointer move on the
// VideoWindow shows it again.
void CursorTimerTick(App& app);

}  // namespace minnow
