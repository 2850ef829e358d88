#include "platform/cue_timeline.h"

#include <algorithm>

namespace platform {

namespace {
bool StartsBefore(const Cue& a, const Cue& b) { return a.start < b.start; }
}  // namespace

CueTimeline::CueTimeline(std::vector<Cue> cues) : cues_(std::move(cues)) {
    std::stable_sort(cues_.begin(), cues_.end(), StartsBefore);
    latestEnd_.reserve(cues_.size());
    std::int64_t latest = INT64_MIN;
    for (const Cue& cue : cues_) latestEnd_.push_back(latest = std::max(latest, cue.end));
}

void CueTimeline::Add(Cue cue) {
    auto [first, last] = std::equal_range(cues_.begin(), cues_.end(), cue, StartsBefore);
    if (std::find(first, last, cue) != last) return;
    const auto at = static_cast<std::size_t>(last - cues_.begin());
    cues_.insert(last, std::move(cue));
    latestEnd_.resize(cues_.size());
    std::int64_t latest = at > 0 ? latestEnd_[at - 1] : INT64_MIN;
    for (std::size_t i = at; i < cues_.size(); ++i)
        latestEnd_[i] = latest = std::max(latest, cues_[i].end);
}

std::string CueTimeline::TextAt(std::int64_t time) const {
    // Cues that start after `time` are out; of the others, walk back only while some cue
    // before still ends later than `time`.
    auto after = std::upper_bound(cues_.begin(), cues_.end(), time,
                                  [](std::int64_t t, const Cue& cue) { return t < cue.start; });
    std::size_t first = static_cast<std::size_t>(after - cues_.begin());
    while (first > 0 && latestEnd_[first - 1] > time) --first;
    std::string text;
    for (auto i = first; i < static_cast<std::size_t>(after - cues_.begin()); ++i) {
        if (cues_[i].end <= time) continue;
        if (!text.empty()) text += '\n';
        text += cues_[i].text;
    }
    return text;
}

}  // namespace platform
