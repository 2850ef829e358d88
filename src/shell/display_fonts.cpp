#include "shell/display_fonts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/app.h"
#include "core/embedded_assets.h"

namespace minnow {

namespace {

constexpr const char* FontFileName = "DIGIFACE.TTF";

struct FontEntry {
    DisplayFont font;
    const char* family;
    int points;
    bool bold;
};

constexpr FontEntry FontTable[] = {
    {DisplayFont::FrameTitleFont, "Arial Black", 7, false},
    {DisplayFont::TitleDisplayFont, "Tahoma", 8, false},
    {DisplayFont::LengthDisplayFont, "Digiface", 11, true},
    {DisplayFont::PositionDisplayFont, "Digiface", 20, false},
};

// Whether the file holds exactly these bytes.
bool FileHolds(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<char> held{std::istreambuf_iterator<char>(in), {}};
    return std::equal(held.begin(), held.end(), bytes.begin(), bytes.end(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

std::string TemporaryFolderPath(App& app) {
    std::string folder = app.platform.kernel.TemporaryFolder();
    while (folder.size() > 1 && folder.ends_with("//")) folder.pop_back();
    if (!folder.ends_with('/')) folder += '/';
    return folder;
}

void InstallDisplayFont(App& app) { InstallDisplayFont(app, EmbeddedFile("digiface.ttf")); }

void InstallDisplayFont(App& app, std::span<const std::uint8_t> fontFile) {
    const std::string path = TemporaryFolderPath(app) + FontFileName;
    std::vector<std::uint8_t> block(fontFile.begin(), fontFile.end());
    block.resize((block.size() + 3) / 4 * 4, 0);
    const bool written = !block.empty() && app.platform.kernel.ReplaceFile(path, block);
    // A failed write leaves the file that was there, which serves only when it is an earlier
    // start's copy of this very font. Any other file (another user's in a shared temporary
    // folder, a damaged or a different font) is passed over, and the font is taken from
    // memory instead; so is a file the font table refuses.
    const bool ours =
        written || (app.platform.kernel.OwnsFile(path) && !block.empty() && FileHolds(path, block));
    if (!ours || !platform::PictureStore::RegisterFontFile(path))
        platform::PictureStore::RegisterFontData(block);
}

DisplayFontRequest DisplayFontRequestFor(DisplayFont font, int dpiY) {
    for (const auto& entry : FontTable) {
        if (entry.font != font) continue;
        const int pixels = static_cast<int>(std::lround(entry.points * dpiY / 72.0));
        return {entry.family, pixels, entry.bold};
    }
    return {};
}

void CreateDisplayFont(App& app, DisplayFont font) {
    const auto request = DisplayFontRequestFor(font, app.platform.desktop.LogicalDpiY());
    if (request.family.empty()) return;
    app.platform.pictures.CreateFont(font, request.family, request.pixelHeight, request.bold);
}

}  // namespace minnow
