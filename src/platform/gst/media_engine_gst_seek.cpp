// Seeking to a frame, and the program streams' way there: a seek started early and the
// sinks' segments moved to the target.
#include "platform/gst/media_engine_gst.h"

#include <algorithm>

namespace platform {

// MPEG program streams land up to a second late on an accurate seek: the demuxer starts
// reading after the key picture the decoder needs. There the seek starts seekLead_ earlier,
// and the sinks' segments are moved to the target (OnSinkEvent), so they drop what comes
// before it and play the target at once.
void GstMediaEngine::SeekToFrame(int frame) {
    seekFrame_ = frame;
    seekTime_ = TimeOfFrame(frame);
    seekLead_ = InitialSeekLead;
    StartSeek();
}

void GstMediaEngine::StartSeek() {
    std::int64_t start = seekTime_;
    if (programStream_) start = std::max<std::int64_t>(0, seekTime_ - seekLead_);
    {
        std::lock_guard lock(mutex_);
        ended_ = failed_ = false;
        seekMark_ = asyncDone_;
        exactStart_ = programStream_ ? seekTime_ : -1;
        landedLate_ = false;
        firstAfterFlush_ = true;
    }
    seekStarted_ = Clock::now();
    auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    GstEvent* seek = gst_event_new_seek(1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, start,
                                        GST_SEEK_TYPE_NONE, -1);
    {
        std::lock_guard lock(mutex_);
        if (seekSeqnum_ != GST_SEQNUM_INVALID) {
            if (oldSeeks_.size() >= MaxOldSeeks) oldSeeks_.erase(oldSeeks_.begin());
            oldSeeks_.push_back(seekSeqnum_);
        }
        seekSeqnum_ = gst_event_get_seqnum(seek);
    }
    seekPending_ = gst_element_send_event(pipeline_, seek);
}

// A seek is done once the medium has prerolled again. A program stream that still came in
// late (a long group of pictures) is sought again from further back: when its first picture
// came after the target, or none came at all. Then the demuxer started past the last key
// picture before the target; the decoder reports an error at the end of the file, or preroll
// stalls with the sound waiting, so no picture in PictureWait counts too.
void GstMediaEngine::SettleSeek() {
    if (!seekPending_) return;
    bool pictureDue = programStream_ && hasPictures_ && seekFrame_ < clock_.Length() - 1;
    bool prerolled, late, noPicture;
    {
        std::lock_guard lock(mutex_);
        prerolled = asyncDone_ != seekMark_;
        noPicture = firstAfterFlush_ || lastStreamTime_ < 0;
        late = landedLate_ || (pictureDue && noPicture && (failed_ || ended_));
    }
    if (pictureDue && seekLead_ < MaxSeekLead) {
        if (late || (noPicture && Clock::now() - seekStarted_ > PictureWait)) {
            seekLead_ *= 2;
            StartSeek();
            // An error from the decoder leaves the pipeline's state change failed; asking
            // for the state again lets it complete.
            gst_element_set_state(pipeline_, clock_.State() == MediaState::Playing
                                                 ? GST_STATE_PLAYING
                                                 : GST_STATE_PAUSED);
            return;
        }
        if (noPicture) return;  // still on its way
    }
    if (prerolled) seekPending_ = false;
}

// Streaming thread of a program stream: a segment that starts before the sought target is
// moved to start there, so the sink drops the pictures and sound before it and the clock
// starts at the target.
GstPadProbeReturn GstMediaEngine::OnSinkEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    auto* engine = static_cast<GstMediaEngine*>(self);
    std::int64_t target;
    {
        std::lock_guard lock(engine->mutex_);
        if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP &&
            GST_PAD_PARENT(pad) == GST_ELEMENT(engine->videoSink_)) {
            engine->firstAfterFlush_ = true;
            engine->landedLate_ = false;
        }
        target = engine->exactStart_;
    }
    if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT) return GST_PAD_PROBE_OK;
    const GstSegment* segment = nullptr;
    gst_event_parse_segment(event, &segment);
    if (target < 0 || segment->format != GST_FORMAT_TIME || segment->rate <= 0 ||
        static_cast<std::int64_t>(segment->start) >= target ||
        (segment->stop != GST_CLOCK_TIME_NONE && static_cast<std::int64_t>(segment->stop) < target))
        return GST_PAD_PROBE_OK;
    GstSegment moved;
    gst_segment_copy_into(segment, &moved);
    if (moved.time != GST_CLOCK_TIME_NONE) moved.time += target - moved.start;
    moved.start = moved.position = target;
    GstEvent* replacement = gst_event_new_segment(&moved);
    gst_event_set_seqnum(replacement, gst_event_get_seqnum(event));
    gst_event_unref(event);
    GST_PAD_PROBE_INFO_DATA(info) = replacement;
    return GST_PAD_PROBE_OK;
}

}  // namespace platform
