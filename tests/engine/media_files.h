// Media made by ffmpeg at test time, in a private temporary folder that goes away when the
// test program ends. Every picture shows its own frame number (see PictureNumber), so a test
// can tell which frame the engine delivered.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/media_engine.h"

namespace enginetest {

enum class Medium {
    Avi,          // MPEG-4 part 2 + MP3, 2 s
    AviNtsc,      // the same at 30000/1001 pictures a second
    Mpeg,         // MPEG-1 system stream: MPEG-1 video + MP2, 2 s
    MpegLongGop,  // MPEG-2 program stream, a key picture every 4 s, 8 s
    Wmv,          // ASF: WMV 8 + WMA 2, 2 s
    Mp4,          // H.264 with B-frames (an edit list) + AAC, 2 s
    Mp3,          // 2 s
    Wav,          // 2 s
};

inline constexpr int FixtureRate = 25;  // all but AviNtsc
inline constexpr int FixtureWidth = 160;
inline constexpr int FixtureHeight = 120;

const char* NameOf(Medium medium);
bool HasPictures(Medium medium);
double SecondsOf(Medium medium);
inline void PrintTo(Medium medium, std::ostream* out) { *out << NameOf(medium); }

// Where the first picture sits, in seconds from the start of the medium. ffmpeg's ASF muxer
// starts the pictures one sound packet (46 ms) after the sound.
double PictureStart(Medium medium);
// The number of the picture on screen at the given frame's time (frames are time x rate).
int PictureAt(Medium medium, int frame);

// The file for the medium, made on first use. Fails the test (and returns "") when ffmpeg
// cannot make it.
std::string PathOf(Medium medium);

// A file ffmpeg makes from the given inputs and options into Folder() + name, on first use.
// Fails the test (and returns "") when ffmpeg cannot make it.
std::string MadeByFfmpeg(const std::string& name, const std::vector<std::string>& options);

// The private folder (with a trailing '/').
std::string Folder();

// Runs a program (looked up on PATH) and waits; true when it exits with 0.
bool RunProgram(const std::vector<std::string>& args);

// Writes bytes into Folder() + name and returns the full path.
std::string WriteFile(const std::string& name, const std::string& bytes);
std::string ReadFile(const std::string& path);

// The frame number painted into a fixture picture: the left half's grey level gives the
// sixteens, the right half's the units. -1 when the picture shows no number.
int PictureNumber(const platform::VideoFrame& frame);

}  // namespace enginetest
