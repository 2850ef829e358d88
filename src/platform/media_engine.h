// The media engine: one medium at a time (the medium slot is implicit). Positions and
// lengths are frame counts at the medium's whole frame rate; a medium without pictures uses
// a nominal rate so that frames / rate is seconds. Every call without a medium does nothing
// and returns Stopped (State), 0 (Position, Length, FrameRate) or 0 (picture size).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/types.h"

namespace platform {

// One decoded picture, 32-bit BGRX top-down rows. The pixels are the engine's own buffer,
// lent without a copy: they stay valid and unchanged for as long as the frame lives. The
// engine recycles a few such buffers, so a surface keeps only the frames it shows or is about
// to show.
struct VideoFrame {
    VideoFrame() = default;
    VideoFrame(const VideoFrame&) = delete;
    VideoFrame& operator=(const VideoFrame&) = delete;
    virtual ~VideoFrame() = default;  // gives the buffer back

    int width = 0;
    int height = 0;
    int stride = 0;                        // bytes per row, at least width * 4
    const std::uint8_t* pixels = nullptr;  // stride * height bytes
    // The subtitle the surface draws over this picture (UTF-8, lines separated by '\n'),
    // empty for none; the engine sets it for the picture's own time.
    std::string subtitle;
};

// A surface that shows the latest frame, scaled into its placement rectangle.
// PresentFrame may be called from any thread; the surface converts a new frame once and
// paints it on the UI thread when it is next repainted.
class VideoOutput {
  public:
    virtual ~VideoOutput() = default;
    virtual void PresentFrame(std::shared_ptr<const VideoFrame> frame) = 0;
    virtual void ClearFrame() = 0;
    // Where the picture goes inside the surface, in the surface's coordinates.
    virtual void SetPlacement(int x, int y, int width, int height) = 0;
};

// Where the medium is: the end of the medium stops it.
enum class MediaState { Stopped, Playing, Paused };

class MediaEngine {
  public:
    virtual ~MediaEngine() = default;

    // Checks that the engine and the elements it needs are present. False: unusable.
    virtual bool Initialise() = 0;
    // Replaces any medium with the file's and waits (bounded) until it is ready and stopped
    // at frame 0. Returns false for anything that is not a playable regular file, among them
    // a file with neither a picture nor a sound stream.
    virtual bool Load(const std::string& path) = 0;
    virtual void Free() = 0;
    virtual bool IsLoaded() const = 0;
    // Starts playback from the start into the surface (nullptr: sound only).
    virtual void Play(VideoOutput* target) = 0;
    virtual void Pause() = 0;   // only while playing
    virtual void Resume() = 0;  // only while paused
    virtual void Stop() = 0;    // halts and rewinds to frame 0
    virtual void Seek(int frame) = 0;
    virtual MediaState State() = 0;
    // The frame playing or paused at; 0 when stopped (which the end is too).
    virtual int Position() = 0;
    virtual int Length() = 0;
    virtual int FrameRate() = 0;
    // True once after the stream has ended while playing (cleared by reading it).
    virtual bool TakeEndOfStream() = 0;
    // True while a seek is still on its way: the engine finishes it in its next calls, so
    // the caller keeps calling (the loop keeps passing) until this is false.
    virtual bool Settling() = 0;
    virtual void SetAudio(int volume) = 0;  // 0..100, 0 is silence; the sound stays centred
    virtual void PlaceVideo(int x, int y, int width, int height) = 0;
    virtual int PictureWidth() = 0;   // -1 without pictures, 0 without a medium
    virtual int PictureHeight() = 0;  // -1 without pictures, 0 without a medium
};

}  // namespace platform
