// The pipeline's bus, answered on whichever thread posts: what the UI thread must know is
// noted under the engine's mutex, and every message is dropped.
#include "platform/gst/media_engine_gst.h"

#include <algorithm>

namespace platform {

// Any thread: note what the UI thread must know and drop the message.
GstBusSyncReply GstMediaEngine::OnBusMessage(GstBus* bus, GstMessage* message, gpointer self) {
    // A sync handler that answers GST_BUS_DROP owns the message: without the unref it keeps
    // its source element, and so the whole pipeline and its buffers, alive for good.
    const GstBusSyncReply reply = NoteBusMessage(bus, message, self);
    gst_message_unref(message);
    return reply;
}

GstBusSyncReply GstMediaEngine::NoteBusMessage(GstBus*, GstMessage* message, gpointer self) {
    auto* engine = static_cast<GstMediaEngine*>(self);
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ASYNC_DONE: {
            std::lock_guard lock(engine->mutex_);
            ++engine->asyncDone_;
            break;
        }
        case GST_MESSAGE_EOS: {
            // The end of a stretch an earlier seek started can still come after a later
            // seek; an end of unknown origin counts.
            std::lock_guard lock(engine->mutex_);
            const auto& old = engine->oldSeeks_;
            engine->ended_ =
                engine->ended_ ||
                std::find(old.begin(), old.end(), gst_message_get_seqnum(message)) == old.end();
            break;
        }
        case GST_MESSAGE_ERROR: {
            bool fromSound = gst_object_has_as_ancestor(GST_MESSAGE_SRC(message),
                                                        GST_OBJECT(engine->audioSink_));
            std::lock_guard lock(engine->mutex_);
            engine->failed_ = true;
            engine->audioFailed_ = engine->audioFailed_ || fromSound;
            break;
        }
        default:
            return GST_BUS_DROP;
    }
    engine->changed_.notify_all();
    return GST_BUS_DROP;
}

}  // namespace platform
