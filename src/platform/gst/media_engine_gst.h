// MediaEngine on GStreamer's playbin. Pictures go to an appsink as 32-bit BGRx and are lent,
// without a copy, to the VideoOutput given to Play(); sound goes to the default audio sink
// (a clocked fake sink where there is none). Decoders get threads by their picture's size
// and rate, at most four.
//
// Threads: every call runs on the UI thread and never blocks for long (Load waits until the
// medium is ready or GStreamer refuses it, at most LoadTimeout). GStreamer's streaming threads
// deliver frames and bus messages; they touch only the state behind mutex_, and each call first
// applies what they reported (the end, an error, a finished seek).
//
// Frame numbers come from each picture's stream time at the medium's whole frame rate.
// Media without pictures count frames at RunClock::NominalRate.
#pragma once

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/common/run_clock.h"
#include "platform/cue_timeline.h"
#include "platform/media_engine.h"

namespace platform {

class GstMediaEngine final : public MediaEngine {
  public:
    // Load answers as soon as GStreamer does; this bounds the wait for a file that never
    // answers (a stalled network folder), far beyond what any file takes to be ready.
    static constexpr std::chrono::milliseconds LoadTimeout{30000};
    // While loading, how often to look for a demuxer that has ended without a stream (see
    // EndedWithoutStreams): a state that lasts, so the look decides the same whenever it
    // comes.
    static constexpr std::chrono::milliseconds DemuxerLook{100};
    // Program-stream seeks start this far before the target, doubled while they land late
    // or show no picture within PictureWait.
    static constexpr std::int64_t InitialSeekLead = 2 * GST_SECOND;
    static constexpr std::int64_t MaxSeekLead = 32 * GST_SECOND;
    static constexpr std::chrono::milliseconds PictureWait{300};
    static constexpr std::size_t MaxOldSeeks = 64;

    GstMediaEngine() = default;
    ~GstMediaEngine() override;
    GstMediaEngine(const GstMediaEngine&) = delete;
    GstMediaEngine& operator=(const GstMediaEngine&) = delete;

    // False when GStreamer cannot start or its registry lacks playbin, appsink, videoconvert,
    // audioconvert, volume, or both autoaudiosink and fakesink.
    bool Initialise() override;
    bool Load(const std::string& path) override;
    // Also clears the surface given to Play().
    void Free() override;
    bool IsLoaded() const override { return pipeline_ != nullptr; }
    // The target must stay alive until Free() or the next Load(); nullptr plays sound only.
    void Play(VideoOutput* target) override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    // Frames outside 0..Length() are clamped. A playing medium keeps playing.
    void Seek(int frame) override;
    // A playback error counts as the end of the medium.
    MediaState State() override;
    int Position() override;
    int Length() override { return clock_.Length(); }
    int FrameRate() override { return clock_.Rate(); }
    bool Settling() override;
    bool TakeEndOfStream() override;
    // Volume is mapped on a cubic (perceived loudness) scale.
    void SetAudio(int volume) override;
    // Passed on to the surface; kept until Free() and given to the next Play() target too.
    void PlaceVideo(int x, int y, int width, int height) override;
    int PictureWidth() override { return clock_.PictureWidth(); }
    int PictureHeight() override { return clock_.PictureHeight(); }

  private:
    using Clock = std::chrono::steady_clock;
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };

    static GstFlowReturn OnPreroll(GstAppSink* sink, gpointer self);
    static GstFlowReturn OnSample(GstAppSink* sink, gpointer self);
    static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    static GstBusSyncReply NoteBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    static GstPadProbeReturn OnSinkEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void TakeSample(GstSample* sample);

    bool Build(const std::string& uri, bool standInAudio);
    void ShowSideSubtitles(const std::string& mediaPath);
    static void OnCue(Cue cue, void* self);
    bool WaitUntilReady();
    void ReadFacts();
    void SeekToFrame(int frame);
    void StartSeek();
    void SettleSeek();
    void CheckForEnd();
    void Poll();  // applies what the streaming threads reported
    int CurrentFrame();
    static int FramesIn(std::int64_t ns, int rate);
    int FrameAt(std::int64_t streamTime) const;
    std::int64_t TimeOfFrame(int frame) const;  // stream time

    // UI thread only.
    GstElement* pipeline_ = nullptr;
    GstElement* videoSink_ = nullptr;  // our own references, besides playbin's
    GstElement* audioSink_ = nullptr;
    RunClock clock_;
    bool hasPictures_ = false;
    bool programStream_ = false;  // MPEG program stream: seeks start early, see SeekToFrame
    std::int64_t origin_ = 0;     // ns: stream time of frame 0
    bool placed_ = false;
    Placement placement_;
    VideoOutput* output_ = nullptr;  // the UI thread's copy of target_
    // After a seek, Position reports the target until the medium has settled there.
    bool seekPending_ = false;
    int seekFrame_ = 0;
    std::int64_t seekTime_ = 0;
    unsigned seekMark_ = 0;      // asyncDone_ when the seek started
    std::int64_t seekLead_ = 0;  // ns: how far before the target a program-stream seek starts
    Clock::time_point seekStarted_;

    // Shared with the streaming threads, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;  // a bus message arrived
    VideoOutput* target_ = nullptr;
    // The medium's own text track's or a side file's, shown with the pictures.
    std::shared_ptr<const CueTimeline> cues_;
    std::int64_t lastStreamTime_ = -1;  // ns of the last picture, -1 before the first
    unsigned asyncDone_ = 0;            // count of ASYNC_DONE messages
    bool ended_ = false;
    bool failed_ = false;
    bool audioFailed_ = false;                 // the error came from the sound sink
    bool firstAfterFlush_ = false;             // the next picture is the first after a seek
    guint32 seekSeqnum_ = GST_SEQNUM_INVALID;  // the latest seek's
    std::vector<guint32> oldSeeks_;            // seqnums of the seeks before it
    // Program streams only.
    std::int64_t exactStart_ = -1;  // ns: the sinks' segments start here
    std::int64_t tolerance_ = 0;    // ns: half a frame
    bool landedLate_ = false;       // the last seek's first picture came after the target
};

}  // namespace platform
