// What every media engine keeps about the medium it holds, apart from the engine itself:
// whether it plays, is paused or stopped, its rate and length in frames, its picture size,
// and the end it has reached. The engine asks it which calls may act, where a seek lands and
// which frame to report; it then drives its own graph or pipeline.
#pragma once

#include <optional>

#include "platform/media_engine.h"

namespace platform {

class RunClock {
  public:
    // Media without pictures (and pictures without a rate of their own) count frames at
    // this rate, so that frames / rate is seconds.
    static constexpr int NominalRate = 25;

    // The rate to count a medium at: its pictures' own rate, else the nominal rate when it
    // has no pictures or a duration; 0 for a still picture (nothing to time).
    static int RateFor(int pictureRate, bool hasPictures, bool hasDuration);

    // A medium is loaded, stopped at frame 0. Sides of 0 mean it has no pictures.
    void Load(int rate, int length, int pictureWidth, int pictureHeight);
    void Unload();
    bool IsLoaded() const { return loaded_; }

    // Stopped without a medium.
    MediaState State() const { return state_; }
    // The MediaEngine answers: 0 without a medium; the sides -1 without pictures.
    int Rate() const { return rate_; }
    int Length() const { return length_; }
    int PictureWidth() const;
    int PictureHeight() const;

    // Each says whether the engine should act, and if so notes the new state.
    bool Play();    // any loaded medium, from the start; a noted end is dropped
    bool Pause();   // only while playing
    bool Resume();  // only while paused
    bool Stop();    // any loaded medium
    // Where a seek to the frame lands (held to 0 .. Length when a length is known); nothing
    // without a medium or a rate.
    std::optional<int> SeekTarget(int frame) const;
    // The engine saw the end (or a playback error): a playing medium stops and the end is
    // noted for TakeEnd. False, and nothing changes, unless it was playing.
    bool End();
    // True once after End.
    bool TakeEnd();

    // The frame to report for one the engine measured: 0 unless playing or paused, else held
    // to 0 .. Length (no upper bound when no length is known).
    int PositionOf(int measured) const;

  private:
    bool loaded_ = false;
    MediaState state_ = MediaState::Stopped;
    int rate_ = 0;
    int length_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool ended_ = false;
};

}  // namespace platform
