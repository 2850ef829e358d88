// The skin pictures and the display font, stored inside the program as byte blocks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace minnow {

// The stored file of that name ("20-face.png", "brush-seek-thumb.png", "digiface.ttf"),
// or an empty span when the program holds no such file.
std::span<const std::uint8_t> EmbeddedFile(std::string_view name);

// The stored skin picture of a catalogue number: the file whose name starts with the
// two-digit number and a '-'. Empty when absent.
std::span<const std::uint8_t> EmbeddedSkinPicture(int number);

// Every stored file name, in storage order.
std::vector<std::string> EmbeddedFileNames();

}  // namespace minnow
