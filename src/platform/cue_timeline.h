// The cues of one medium, asked for the text on screen at a time. Plain C++ both builds share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/subtitles.h"

namespace platform {

class CueTimeline {
  public:
    CueTimeline() = default;
    // Takes the cues in any order.
    explicit CueTimeline(std::vector<Cue> cues);

    bool Empty() const { return cues_.empty(); }
    // Adds a cue, unless the same one (start, end and text) is there already: a track read
    // again after a seek brings its cues again.
    void Add(Cue cue);
    // The text of every cue shown at `time` (milliseconds), in the order they start, one
    // below the other; empty when none is.
    std::string TextAt(std::int64_t time) const;

  private:
    std::vector<Cue> cues_;                // sorted by start
    std::vector<std::int64_t> latestEnd_;  // the latest end among cues_[0..i]
};

}  // namespace platform
