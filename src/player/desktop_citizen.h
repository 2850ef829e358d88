// What the player does for the desktop beyond its own windows: files dropped on either
// window, and the names assistive technology reads.
#pragma once

namespace minnow {

struct App;

// Runs the click of every key that assistive technology pressed since the last pass, as a
// press and a release of the mouse over it would: the transport's keys through their
// reactions, the video window's close button through its own routine.
void PressAccessibleKeys(App& app);
// Opens the file dropped on either window since the last pass, as if chosen in the open-file
// dialog (which does not show); nothing when there is none.
void OpenDroppedFile(App& app);
// Names every control for assistive technology once the windows exist; the buttons'
// tooltips show the same names.
void DescribeControls(App& app);
// Keeps the names that follow the player's state up to date: the PlayButton's ("Play" or
// "Pause", what a press would do), the volume meter's level and the LCD panel's texts. Run
// on every pass.
void RefreshControlDescriptions(App& app);

}  // namespace minnow
