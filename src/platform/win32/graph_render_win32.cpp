#include "platform/win32/graph_render_win32.h"

#include <algorithm>
#include <memory>
#include <thread>

namespace platform::win32 {

namespace {

// What the worker and the waiting thread share; the last of them to let go frees it.
struct RenderJob {
    RenderJob(IGraphBuilder* g, std::wstring f)
        : graph(g), file(std::move(f)), done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        graph->AddRef();
    }
    RenderJob(const RenderJob&) = delete;
    RenderJob& operator=(const RenderJob&) = delete;
    ~RenderJob() {
        if (graph) graph->Release();
        if (done) CloseHandle(done);
    }

    IGraphBuilder* graph;
    const std::wstring file;
    const HANDLE done;
    HRESULT result = E_FAIL;  // written before done is set, read after
};

void Render(const std::shared_ptr<RenderJob>& job) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    job->result = job->graph->RenderFile(job->file.c_str(), nullptr);
    // The graph goes back to its owner's hands before the answer: if the owner has given up
    // waiting, this may be the last reference.
    job->graph->Release();
    job->graph = nullptr;
    if (SUCCEEDED(com)) CoUninitialize();
    SetEvent(job->done);
}

}  // namespace

bool WaitPainting(HANDLE handle, std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        const DWORD ms = static_cast<DWORD>(std::max<long long>(left.count(), 0));
        const DWORD woke =
            MsgWaitForMultipleObjects(1, &handle, FALSE, ms, QS_SENDMESSAGE | QS_PAINT);
        if (woke == WAIT_OBJECT_0) return true;
        if (woke != WAIT_OBJECT_0 + 1) return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        // Sent messages are handled inside PeekMessage; paints are taken and dispatched.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE))
            DispatchMessageW(&msg);
    }
}

RenderOutcome RenderFileBounded(IGraphBuilder* graph, const std::wstring& file,
                                std::chrono::steady_clock::time_point deadline) {
    auto job = std::make_shared<RenderJob>(graph, file);
    if (!job->done) return RenderOutcome::Failed;
    try {
        std::thread([job] { Render(job); }).detach();
    } catch (const std::system_error&) {
        return RenderOutcome::Failed;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!WaitPainting(job->done, std::max(left, std::chrono::milliseconds(0)))) {
        graph->Abort();  // where the graph honours it, the thread ends soon
        return RenderOutcome::TimedOut;
    }
    return SUCCEEDED(job->result) ? RenderOutcome::Rendered : RenderOutcome::Failed;
}

}  // namespace platform::win32
