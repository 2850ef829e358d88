// The display fonts: the Digiface font file written to the per-user temporary folder and
// registered at start-up, and the four fonts of the font table.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/enumerations.h"

namespace minnow {

struct App;

// The per-user temporary folder, ending in exactly one '/'.
std::string TemporaryFolderPath(App& app);

// Writes the embedded Digiface font to TemporaryFolderPath + "DIGIFACE.TTF" (replacing the
// file atomically, padded with zero bytes to a multiple of four) and registers that file.
// Where the write fails, the file in place is registered only when it is this user's and
// holds the same bytes; otherwise the font is registered from memory. Reports nothing and
// never stops start-up.
void InstallDisplayFont(App& app);
// The same with the font file's bytes given. With no bytes nothing is written (an empty
// file would only replace a good one) and nothing is registered.
void InstallDisplayFont(App& app, std::span<const std::uint8_t> fontFile);

// What a font of the table asks the picture store for.
struct DisplayFontRequest {
    std::string family;
    int pixelHeight = 0;  // em height
    bool bold = false;
};

// The table entry for the font at the given vertical logical DPI: the size in points turned
// into an em height of round(points * dpi / 72) pixels.
DisplayFontRequest DisplayFontRequestFor(DisplayFont font, int dpiY);

// Creates the font in the picture store's font table under its number, at the screen's DPI.
void CreateDisplayFont(App& app, DisplayFont font);

}  // namespace minnow
