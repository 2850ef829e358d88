// Full-screen mode and the window layout for a newly opened medium.
#pragma once

namespace minnow {

struct App;

void EnterFullScreen(App& app);
void LeaveFullScreen(App& app);
// Main-loop step: Alt+Enter (MenuEvent 100) toggles the mode.
void FullScreenShortcutRule(App& app);
// Main-loop step: in full screen, another active window leaves full-screen mode.
void ForegroundCheck(App& app);
// CursorTimer callback: hides the pointer in full-screen mode; the next pointer move on the
// VideoWindow shows it again.
void CursorTimerTick(App& app);

}  // namespace minnow
