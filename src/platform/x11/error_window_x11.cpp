#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include "platform/x11/error_window_x11.h"
#include "platform/x11/x11_input.h"

namespace platform::error_window_x11 {

namespace {

Atom protocolsAtom = 0;
Atom deleteWindowAtom = 0;

}  // namespace

void LearnAtoms() {
    Display* display = x11::XDisplay();
    if (display == nullptr) return;
    protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
    deleteWindowAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
}

bool IsCloseRequest(const void* xcbEvent) {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE || protocolsAtom == 0) return false;
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    return message->format == 32 && message->type == protocolsAtom &&
           message->data.data32[0] == deleteWindowAtom;
}

}  // namespace platform::error_window_x11
