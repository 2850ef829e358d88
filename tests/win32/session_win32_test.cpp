// The Windows desktop services: the display kept on through the thread's execution state,
// and the media keys' hot keys. The execution state is read back in the process itself (a
// call without ES_CONTINUOUS leaves the continuous request as it is and returns it).
#include <gtest/gtest.h>

#include <optional>

#include "backend_fixture.h"
#include "platform/session_factory.h"

namespace {

EXECUTION_STATE CurrentState() { return SetThreadExecutionState(0) & ~ES_USER_PRESENT; }

constexpr EXECUTION_STATE Held = ES_CONTINUOUS | ES_DISPLAY_REQUIRED;

TEST(ExecutionState, HeldFromInhibitUntilReleaseFinishOrTheEnd) {
    SetThreadExecutionState(ES_CONTINUOUS);
    {
        auto inhibitor = platform::MakeBusScreenSaverInhibitor();
        EXPECT_EQ(CurrentState(), ES_CONTINUOUS);
        EXPECT_TRUE(inhibitor->Inhibit("Minnow Player", "Playing a film"));
        EXPECT_EQ(CurrentState(), Held);
        EXPECT_TRUE(inhibitor->Inhibit("Minnow Player", "Playing a film"));  // held already
        inhibitor->Release();
        EXPECT_EQ(CurrentState(), ES_CONTINUOUS);
        inhibitor->Release();  // nothing held: nothing changes
        EXPECT_EQ(CurrentState(), ES_CONTINUOUS);

        EXPECT_TRUE(inhibitor->Inhibit("Minnow Player", "Playing a film"));
        inhibitor->Finish();
        EXPECT_EQ(CurrentState(), ES_CONTINUOUS);

        EXPECT_TRUE(inhibitor->Inhibit("Minnow Player", "Playing a film"));
    }
    // Given back when the inhibitor goes, too.
    EXPECT_EQ(CurrentState(), ES_CONTINUOUS);
}

TEST(ExecutionState, TheFallBackIsNeverAvailable) {
    SetThreadExecutionState(ES_CONTINUOUS);
    auto none = platform::MakeXScreenSaverInhibitor();
    EXPECT_FALSE(none->Inhibit("Minnow Player", "Playing a film"));
    EXPECT_EQ(CurrentState(), ES_CONTINUOUS);
}

// Presses and lets go of a key, as the keyboard does.
void PressKey(UINT key) {
    INPUT input[2] = {};
    for (INPUT& i : input) {
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = static_cast<WORD>(key);
        i.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    }
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

// The thread's messages dispatched, as the window layer does, until the remote has a request
// (at most 10 s).
std::optional<platform::RemoteRequest> NextRequest(platform::MediaRemote& remote) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 10'000) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        if (auto r = remote.TakeRequest()) return r;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return std::nullopt;
}

// Each media key is a request of its own while the remote lives, and no other program of the
// session can take the key meanwhile; gone with the remote, the keys are free again.
TEST(MediaKeys, EachKeyIsItsRequestWhileTheRemoteLives) {
    const std::pair<UINT, platform::RemoteCommand> keys[] = {
        {VK_MEDIA_PLAY_PAUSE, platform::RemoteCommand::PlayPause},
        {VK_MEDIA_STOP, platform::RemoteCommand::Stop},
        {VK_VOLUME_UP, platform::RemoteCommand::VolumeUp},
        {VK_VOLUME_DOWN, platform::RemoteCommand::VolumeDown},
        {VK_VOLUME_MUTE, platform::RemoteCommand::Mute},
    };
    {
        auto remote = platform::MakeMediaRemote(platform::RemoteIdentity{});
        EXPECT_FALSE(remote->TakeRequest());
        for (const auto& [key, command] : keys) {
            SCOPED_TRACE(key);
            EXPECT_FALSE(RegisterHotKey(nullptr, 1, 0, key));
            PressKey(key);
            const auto request = NextRequest(*remote);
            ASSERT_TRUE(request);
            EXPECT_EQ(request->command, command);
            EXPECT_FALSE(remote->TakeRequest());
        }
    }
    for (const auto& [key, command] : keys) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(RegisterHotKey(nullptr, 1, 0, key));
        UnregisterHotKey(nullptr, 1);
    }
}

}  // namespace
