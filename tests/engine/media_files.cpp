#include "media_files.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

extern char** environ;

namespace enginetest {

namespace {

// Grey step per digit, in luma code values; 16 digits fit between black and white.
constexpr int LumaStep = 14;

struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "minnow-engine-XXXXXX";
        if (mkdtemp(pattern.data())) path = pattern + "/";
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

TempFolder& Temp() {
    static TempFolder folder;
    return folder;
}

}  // namespace

bool RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

std::vector<std::string> PictureInput(Medium medium, double seconds) {
    std::ostringstream source;
    source << "color=c=black:s=" << FixtureWidth << "x" << FixtureHeight
           << ":r=" << (medium == Medium::AviNtsc ? "30000/1001" : "25") << ":d=" << seconds
           << ",format=yuv420p,geq=lum='16+" << LumaStep
           << "*if(lt(X,W/2),trunc(N/16),mod(N,16))':cb=128:cr=128";
    return {"-f", "lavfi", "-i", source.str()};
}

std::vector<std::string> SoundInput(double seconds) {
    std::ostringstream source;
    source << "sine=frequency=440:sample_rate=44100:duration=" << seconds;
    return {"-f", "lavfi", "-i", source.str()};
}

// Every picture differs from the last, so scene-cut detection is off: otherwise each
// would become a key picture and seeking would have nothing to get wrong.
std::vector<std::string> EncoderArgs(Medium medium) {
    const std::string noCuts = "1000000000";
    switch (medium) {
        case Medium::Avi:
        case Medium::AviNtsc:
            return {"-c:v",          "mpeg4", "-q:v", "3",          "-g", "12",
                    "-sc_threshold", noCuts,  "-c:a", "libmp3lame", "-f", "avi"};
        case Medium::Mpeg:
            return {"-c:v",          "mpeg1video", "-q:v", "3",   "-g", "12",
                    "-sc_threshold", noCuts,       "-c:a", "mp2", "-f", "mpeg"};
        case Medium::MpegLongGop:
            return {"-c:v",          "mpeg2video", "-q:v", "3",   "-g", "100",
                    "-sc_threshold", noCuts,       "-c:a", "mp2", "-f", "vob"};
        case Medium::Wmv:
            return {"-c:v",          "wmv2", "-q:v", "3",     "-g", "12",
                    "-sc_threshold", noCuts, "-c:a", "wmav2", "-f", "asf"};
        case Medium::Mp4:
            return {"-c:v", "libx264", "-preset",      "veryfast",   "-bf",      "2",
                    "-g",   "25",      "-x264-params", "scenecut=0", "-pix_fmt", "yuv420p",
                    "-c:a", "aac",     "-f",           "mp4"};
        case Medium::Mp3:
            return {"-c:a", "libmp3lame", "-f", "mp3"};
        case Medium::Wav:
            return {"-c:a", "pcm_s16le", "-f", "wav"};
    }
    return {};
}

const char* ExtensionOf(Medium medium) {
    switch (medium) {
        case Medium::Avi:
            return "avi";
        case Medium::AviNtsc:
            return "ntsc.avi";
        case Medium::Mpeg:
            return "mpg";
        case Medium::MpegLongGop:
            return "vob";
        case Medium::Wmv:
            return "wmv";
        case Medium::Mp4:
            return "mp4";
        case Medium::Mp3:
            return "mp3";
        case Medium::Wav:
            return "wav";
    }
    return "";
}

}  // namespace

const char* NameOf(Medium medium) {
    switch (medium) {
        case Medium::Avi:
            return "Avi";
        case Medium::AviNtsc:
            return "AviNtsc";
        case Medium::Mpeg:
            return "Mpeg";
        case Medium::MpegLongGop:
            return "MpegLongGop";
        case Medium::Wmv:
            return "Wmv";
        case Medium::Mp4:
            return "Mp4";
        case Medium::Mp3:
            return "Mp3";
        case Medium::Wav:
            return "Wav";
    }
    return "";
}

bool HasPictures(Medium medium) { return medium != Medium::Mp3 && medium != Medium::Wav; }

double SecondsOf(Medium medium) { return medium == Medium::MpegLongGop ? 8 : 2; }

double PictureStart(Medium medium) { return medium == Medium::Wmv ? 0.046 : 0; }

int PictureAt(Medium medium, int frame) {
    double picture = std::floor(frame - PictureStart(medium) * FixtureRate + 1e-6);
    return std::max(0, static_cast<int>(picture));
}

std::string Folder() { return Temp().path; }

std::string MadeByFfmpeg(const std::string& name, const std::vector<std::string>& options) {
    static std::map<std::string, std::string> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    EXPECT_FALSE(Folder().empty()) << "no temporary folder";
    std::string path = Folder() + name;
    std::vector<std::string> args{"ffmpeg", "-nostdin", "-v", "error", "-y"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(path);
    if (!RunProgram(args)) {
        ADD_FAILURE() << "ffmpeg could not make " << path;
        return "";
    }
    made[name] = path;
    return path;
}

std::string PathOf(Medium medium) {
    std::vector<std::string> options;
    if (HasPictures(medium)) options = PictureInput(medium, SecondsOf(medium));
    for (std::string& option : SoundInput(SecondsOf(medium))) options.push_back(option);
    for (std::string& option : EncoderArgs(medium)) options.push_back(option);
    return MadeByFfmpeg(std::string("clip.") + ExtensionOf(medium), options);
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::string path = Folder() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int PictureNumber(const platform::VideoFrame& frame) {
    if (frame.width < 8 || frame.height < 8 || frame.stride < frame.width * 4) return -1;
    // Mean green of a small block in the middle of each half: BGRx, green is byte 1.
    auto digit = [&](int centreX) {
        double sum = 0;
        int count = 0;
        for (int y = frame.height / 2 - 2; y < frame.height / 2 + 2; ++y)
            for (int x = centreX - 2; x < centreX + 2; ++x, ++count)
                sum += frame.pixels[static_cast<std::size_t>(y) * frame.stride + x * 4 + 1];
        double perStep = LumaStep * 255.0 / 219.0;  // limited-range luma to full-range RGB
        return static_cast<int>(std::lround(sum / count / perStep));
    };
    int high = digit(frame.width / 4), low = digit(frame.width * 3 / 4);
    if (high < 0 || high > 15 || low < 0 || low > 15) return -1;
    return high * 16 + low;
}

}  // namespace enginetest
