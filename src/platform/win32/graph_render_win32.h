// Internal to the Windows backend: rendering a file into a filter graph without holding up
// the UI thread. Some files make the graph's parser wait for ever inside RenderFile (a
// Matroska header without frames under Wine); the build then runs on a thread of its own,
// and the UI thread waits for it, bounded, still painting its windows.
#pragma once

#include "platform/win32/windows_api.h"
// After windows.h, which it needs.
#include <dshow.h>

#include <chrono>
#include <string>

namespace platform::win32 {

enum class RenderOutcome { Rendered, Failed, TimedOut };

// Renders the file into the graph on a worker thread (which joins the multithreaded COM
// apartment). Meanwhile the calling thread handles the messages sent to its windows and
// their painting, and leaves input queued for its own loop. The graph stays the caller's;
// the worker holds a reference of its own while it runs. TimedOut: the build did not end
// by the deadline; it is asked to stop and left to its thread, which lets go of the graph
// whenever it ends. Failed: RenderFile's own refusal, or no thread could be started.
RenderOutcome RenderFileBounded(IGraphBuilder* graph, const std::wstring& file,
                                std::chrono::steady_clock::time_point deadline);

// Handles the messages sent to the calling thread's windows and their painting, for at
// most `wait` or until the handle is signalled. True once it is.
bool WaitPainting(HANDLE handle, std::chrono::milliseconds wait);

}  // namespace platform::win32
