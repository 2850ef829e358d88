#include "platform/gst/media_engine_gst.h"

#include <gst/audio/streamvolume.h>
#include <gst/video/video.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/gst/decoder_threads_gst.h"
#include "platform/gst/generated_code_gst.h"
#include "platform/gst/side_subtitle_gst.h"
#include "platform/gst/text_track_gst.h"
#include "platform/media_engine_factory.h"

namespace platform {

namespace {

// playbin's GstPlayFlags (the enum is private to the plugin).
constexpr guint PlayVideo = 1u << 0;
constexpr guint PlayAudio = 1u << 1;  // keep: without it audio-only media lose their duration
constexpr guint PlayText = 1u << 2;   // the text track, to our text sink
constexpr guint PlaySoftVolume = 1u << 4;
constexpr guint PlayDeinterlace = 1u << 9;

constexpr const char* NeededElements[] = {"playbin", "appsink", "videoconvert", "audioconvert",
                                          "volume"};

bool HasElement(const char* name) {
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory) return false;
    gst_object_unref(factory);
    return true;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The audio sink: the desktop's default, or a stand-in that still keeps real time.
GstElement* MakeAudioSink(bool standIn) {
    if (!standIn)
        if (GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr)) return sink;
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink) g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

GstElement* MakeVideoSink() {
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!sink) return nullptr;
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    // qos lets late decoders skip frames instead of drifting behind the sound.
    g_object_set(sink, "caps", caps, "sync", TRUE, "qos", TRUE, "max-lateness",
                 gint64{20 * GST_MSECOND}, "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);
    return sink;
}

// Whether any element inside the bin, at any depth, passes the test.
template <typename Test>
bool AnyElement(GstElement* bin, Test test) {
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    bool found = false;
    for (bool more = true; more && !found;) {
        switch (gst_iterator_next(it, &item)) {
            case GST_ITERATOR_OK:
                found = test(GST_ELEMENT(g_value_get_object(&item)));
                g_value_reset(&item);
                break;
            case GST_ITERATOR_RESYNC:  // the bin changed meanwhile: look again
                gst_iterator_resync(it);
                break;
            default:
                more = false;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

bool IsMadeBy(GstElement* element, const char* factoryName) {
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory && std::strcmp(GST_OBJECT_NAME(factory), factoryName) == 0;
}

bool IsDemuxer(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* klass =
        factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    return klass && std::strstr(klass, "Demux");
}

// A demuxer that reads the file itself and has stopped reading before it made a single
// stream. Nothing starts it again while the medium loads, so it will never make one. It said
// why in an error, but decodebin drops the errors of an element it is still setting up, and
// on a file cut inside its header the demuxer's reading fails before that set-up is done.
bool EndedWithoutStreams(GstElement* element) {
    if (!IsDemuxer(element)) return false;
    GST_OBJECT_LOCK(element);
    const bool hasStreams = element->numsrcpads > 0;
    GST_OBJECT_UNLOCK(element);
    if (hasStreams) return false;
    GstPad* pad = gst_element_get_static_pad(element, "sink");
    if (!pad) return false;
    const bool ended =
        GST_PAD_MODE(pad) == GST_PAD_MODE_PULL && gst_pad_get_task_state(pad) == GST_TASK_PAUSED;
    gst_object_unref(pad);
    return ended;
}

// Whether a stream has reached the sink: its caps come with the stream's first data.
bool SinkHasCaps(GstElement* sink) {
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    if (!pad) return false;
    const bool has = gst_pad_has_current_caps(pad);
    gst_object_unref(pad);
    return has;
}

}  // namespace

GstMediaEngine::~GstMediaEngine() { Free(); }

bool GstMediaEngine::Initialise() {
    if (!gst_is_initialized()) AvoidGeneratedCodeWithoutRoom();
    if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
    for (const char* name : NeededElements)
        if (!HasElement(name)) return false;
    return HasElement("autoaudiosink") || HasElement("fakesink");
}

bool GstMediaEngine::Load(const std::string& path) {
    Free();
    if (!IsRegularFile(path)) return false;
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    if (!uri) return false;
    bool ready = false;
    // A sound device that fails gets a second try with the stand-in sink.
    for (bool standIn : {false, true}) {
        ready = Build(uri, standIn) && WaitUntilReady();
        bool soundFailed;
        {
            std::lock_guard lock(mutex_);
            soundFailed = audioFailed_;
        }
        if (ready || standIn || !soundFailed) break;
        Free();
    }
    g_free(uri);
    // A file whose streams all ended before one reached a sink (headers without frames,
    // only subtitles, which are not shown) has nothing to play.
    if (!ready || !(SinkHasCaps(videoSink_) || SinkHasCaps(audioSink_))) {
        Free();
        return false;
    }
    ReadFacts();
    ShowSideSubtitles(path);
    return true;
}

bool GstMediaEngine::Build(const std::string& uri, bool standInAudio) {
    pipeline_ = gst_element_factory_make("playbin", nullptr);
    if (!pipeline_) return false;
    gst_object_ref_sink(pipeline_);
    videoSink_ = MakeVideoSink();
    audioSink_ = MakeAudioSink(standInAudio);
    if (videoSink_) gst_object_ref_sink(videoSink_);
    if (audioSink_) gst_object_ref_sink(audioSink_);
    if (!videoSink_ || !audioSink_) return false;

    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = &GstMediaEngine::OnPreroll;
    callbacks.new_sample = &GstMediaEngine::OnSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(videoSink_), &callbacks, this, nullptr);

    g_object_set(pipeline_, "uri", uri.c_str(), "video-sink", videoSink_, "audio-sink", audioSink_,
                 "flags", PlayVideo | PlayAudio | PlayText | PlaySoftVolume | PlayDeinterlace,
                 nullptr);
    // The medium's own text comes as cues and goes with the pictures, as a side file's does.
    if (GstElement* textSink = MakeTextSink(&GstMediaEngine::OnCue, this))
        g_object_set(pipeline_, "text-sink", textSink, nullptr);
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, &GstMediaEngine::OnBusMessage, this, nullptr);
    gst_object_unref(bus);
    g_signal_connect(pipeline_, "element-setup", G_CALLBACK(LimitDecoderThreads), nullptr);
    return true;
}

// Without a text track of its own, a medium shows a side file's cues.
void GstMediaEngine::ShowSideSubtitles(const std::string& mediaPath) {
    gint textTracks = 0;
    g_object_get(pipeline_, "n-text", &textTracks, nullptr);
    if (textTracks > 0 || !hasPictures_) return;
    auto cues = std::make_shared<const CueTimeline>(ReadSideSubtitles(mediaPath));
    if (cues->Empty()) return;
    std::lock_guard lock(mutex_);
    cues_ = std::move(cues);
}

// Streaming thread: a cue of the medium's own track. The pictures' thread keeps reading the
// timeline it has while this one is replaced.
void GstMediaEngine::OnCue(Cue cue, void* self) {
    auto* engine = static_cast<GstMediaEngine*>(self);
    std::lock_guard lock(engine->mutex_);
    auto cues = engine->cues_ ? std::make_shared<CueTimeline>(*engine->cues_)
                              : std::make_shared<CueTimeline>();
    cues->Add(std::move(cue));
    engine->cues_ = std::move(cues);
}

bool GstMediaEngine::WaitUntilReady() {
    {
        std::lock_guard lock(mutex_);
        asyncDone_ = 0, lastStreamTime_ = -1, exactStart_ = -1;
        seekSeqnum_ = GST_SEQNUM_INVALID;
        oldSeeks_.clear();
        ended_ = failed_ = audioFailed_ = firstAfterFlush_ = landedLate_ = false;
    }
    GstStateChangeReturn change = gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    if (change == GST_STATE_CHANGE_FAILURE) return false;
    if (change != GST_STATE_CHANGE_ASYNC) return true;
    Clock::time_point end = Clock::now() + LoadTimeout;
    std::unique_lock lock(mutex_);
    auto answered = [this] { return asyncDone_ > 0 || failed_; };
    while (!answered() && Clock::now() < end) {
        if (changed_.wait_for(lock, DemuxerLook, answered)) break;
        lock.unlock();
        const bool ended = AnyElement(pipeline_, EndedWithoutStreams);
        lock.lock();
        if (ended) return false;
    }
    return !failed_ && asyncDone_ > 0;
}

void GstMediaEngine::ReadFacts() {
    seekPending_ = placed_ = hasPictures_ = false;
    int width = 0, height = 0;
    int pictureRate = 0;
    if (GstPad* pad = gst_element_get_static_pad(videoSink_, "sink")) {
        if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
            GstVideoInfo info;
            if (gst_video_info_from_caps(&info, caps)) {
                hasPictures_ = true;
                width = GST_VIDEO_INFO_WIDTH(&info);
                height = GST_VIDEO_INFO_HEIGHT(&info);
                int num = GST_VIDEO_INFO_FPS_N(&info), den = GST_VIDEO_INFO_FPS_D(&info);
                if (num > 0 && den > 0) pictureRate = std::max(1, (num + den / 2) / den);
            }
            gst_caps_unref(caps);
        }
        gst_object_unref(pad);
    }
    gint64 duration = -1;
    if (!gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &duration)) duration = -1;
    const int rate = RunClock::RateFor(pictureRate, hasPictures_, duration > 0);
    clock_.Load(rate, duration > 0 ? FramesIn(duration, rate) : 0, width, height);
    // Program streams count from their first time stamp (often 0.5 s), and their duration
    // is measured from there too.
    gint64 position = 0;
    origin_ = gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position) && position > 0
                  ? position
                  : 0;
    programStream_ =
        AnyElement(pipeline_, [](GstElement* element) { return IsMadeBy(element, "mpegpsdemux"); });
    if (programStream_) {
        {
            std::lock_guard lock(mutex_);
            tolerance_ = GST_SECOND / (2 * std::max(rate, 1));
        }
        for (GstElement* sink : {videoSink_, audioSink_}) {
            GstPad* pad = gst_element_get_static_pad(sink, "sink");
            if (!pad) continue;
            auto types = static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                                      GST_PAD_PROBE_TYPE_EVENT_FLUSH);
            gst_pad_add_probe(pad, types, &GstMediaEngine::OnSinkEvent, this, nullptr);
            gst_object_unref(pad);
        }
    }
}

void GstMediaEngine::Free() {
    if (!pipeline_) return;
    gst_element_set_state(pipeline_, GST_STATE_NULL);  // joins the streaming threads
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline_);
    pipeline_ = nullptr;
    if (videoSink_) gst_object_unref(videoSink_);
    if (audioSink_) gst_object_unref(audioSink_);
    videoSink_ = audioSink_ = nullptr;
    VideoOutput* target = nullptr;
    {
        std::lock_guard lock(mutex_);
        std::swap(target, target_);
        cues_.reset();
    }
    // The pipeline's buffers were freed in its streaming threads' malloc arenas, which keep
    // the pages: hand them back, or each medium opened adds tens of megabytes.
    malloc_trim(0);
    if (target) target->ClearFrame();
    output_ = nullptr;
    clock_.Unload();
    origin_ = 0;
    hasPictures_ = programStream_ = placed_ = seekPending_ = false;
}

void GstMediaEngine::Play(VideoOutput* target) {
    if (!IsLoaded()) return;
    {
        std::lock_guard lock(mutex_);
        target_ = target;
    }
    output_ = target;
    if (output_ && placed_)
        output_->SetPlacement(placement_.x, placement_.y, placement_.width, placement_.height);
    Poll();
    clock_.Play();
    SeekToFrame(0);
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

void GstMediaEngine::Pause() {
    Poll();
    if (clock_.Pause()) gst_element_set_state(pipeline_, GST_STATE_PAUSED);
}

void GstMediaEngine::Resume() {
    Poll();
    if (clock_.Resume()) gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

void GstMediaEngine::Stop() {
    Poll();
    if (!clock_.Stop()) return;
    gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    SeekToFrame(0);
}

void GstMediaEngine::Seek(int frame) {
    Poll();
    if (const std::optional<int> target = clock_.SeekTarget(frame)) SeekToFrame(*target);
}

void GstMediaEngine::Poll() {
    if (!IsLoaded()) return;
    SettleSeek();
    CheckForEnd();
}

MediaState GstMediaEngine::State() {
    Poll();
    return clock_.State();
}

int GstMediaEngine::Position() {
    Poll();
    return clock_.State() == MediaState::Stopped ? 0 : clock_.PositionOf(CurrentFrame());
}

int GstMediaEngine::CurrentFrame() {
    if (seekPending_) return seekFrame_;
    // Once the pictures have ended the sound may go on: follow the clock then.
    std::int64_t ns = -1;
    if (hasPictures_ && !gst_app_sink_is_eos(GST_APP_SINK(videoSink_))) {
        std::lock_guard lock(mutex_);
        ns = lastStreamTime_;
    }
    if (ns < 0) {
        gint64 position = 0;
        if (gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position)) ns = position;
    }
    return ns < 0 ? 0 : FrameAt(ns);
}

bool GstMediaEngine::Settling() {
    Poll();
    return IsLoaded() && seekPending_;
}

bool GstMediaEngine::TakeEndOfStream() {
    Poll();
    return clock_.TakeEnd();
}

// The end (or a playback error) seen by the bus handler stops a playing medium. An error
// while paused waits for Resume; a seek clears it, as the seek may well get past it.
void GstMediaEngine::CheckForEnd() {
    if (clock_.State() != MediaState::Playing) return;
    bool ended;
    {
        std::lock_guard lock(mutex_);
        ended = ended_ || failed_;
        ended_ = failed_ = false;
    }
    if (ended && clock_.End()) gst_element_set_state(pipeline_, GST_STATE_PAUSED);
}

void GstMediaEngine::SetAudio(int volume) {
    if (!IsLoaded()) return;
    double level = std::clamp(volume, 0, 100) / 100.0;
    double linear = gst_stream_volume_convert_volume(GST_STREAM_VOLUME_FORMAT_CUBIC,
                                                     GST_STREAM_VOLUME_FORMAT_LINEAR, level);
    g_object_set(pipeline_, "volume", linear, nullptr);
}

void GstMediaEngine::PlaceVideo(int x, int y, int width, int height) {
    if (!IsLoaded()) return;
    placement_ = Placement{x, y, width, height};
    placed_ = true;
    if (output_) output_->SetPlacement(x, y, width, height);
}

// A rate of 0 (a still picture) counts at the nominal rate.
int GstMediaEngine::FramesIn(std::int64_t ns, int rate) {
    if (rate <= 0) rate = RunClock::NominalRate;
    return static_cast<int>(std::llround(static_cast<double>(ns) * rate / GST_SECOND));
}

int GstMediaEngine::FrameAt(std::int64_t streamTime) const {
    return FramesIn(streamTime - origin_, clock_.Rate());
}

std::int64_t GstMediaEngine::TimeOfFrame(int frame) const {
    int rate = clock_.Rate() > 0 ? clock_.Rate() : RunClock::NominalRate;
    return origin_ + static_cast<std::int64_t>(
                         gst_util_uint64_scale_int(static_cast<guint64>(frame), GST_SECOND, rate));
}

std::unique_ptr<MediaEngine> MakeMediaEngine() { return std::make_unique<GstMediaEngine>(); }

const char* MediaEngineUnavailableText() { return "GStreamer version is too old or not available"; }

}  // namespace platform
