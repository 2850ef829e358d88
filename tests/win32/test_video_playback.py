"""Playback in the Windows executable under Wine: a clip opened through the real open-file
dialog plays in the centred video window, the running position moves and space pauses it,
full screen comes and goes with Alt+Enter, an MP3 hides the video window, a file of random
bytes gets "Movie can't be opened" and the end with 0, and without DirectDraw the engine
check's box comes first."""
import os
import subprocess
import time
import unittest

from wine_harness import TITLE, WineDesktop, WinePlayer, region, wait_transport, wait_until, window_shot

OPEN = (241, 47)
POSITION = (44, 27, 75, 22)  # the running position, in the transport window


def make_media(folder, name, *inputs):
    path = os.path.join(folder, name)
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", *inputs, path], check=True)
    return path


def clip(folder):
    return make_media(folder, "clip.avi",
                      "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=30",
                      "-f", "lavfi", "-i", "sine=frequency=440:duration=30",
                      "-c:v", "mpeg4", "-q:v", "4", "-c:a", "libmp3lame", "-shortest")


def song(folder):
    return make_media(folder, "song.mp3", "-f", "lavfi", "-i", "sine=frequency=440:duration=30")


def open_file(d, transport, path, factor=1):
    """Clicks the eject key (the skin shown factor times its size) and types the file's
    Windows path into the real dialog."""
    x, y, _, _ = d.geometry(transport)
    d.click(x + factor * (OPEN[0] + 10), y + factor * (OPEN[1] + 10))
    dialog = d.wait_window("Open", 30)
    d.xdotool("windowactivate", "--sync", dialog, check=False)
    wait_until(lambda: d.active_window() == dialog, 30, what="the dialog active")
    d.type("Z:" + path.replace("/", "\\"))
    d.key("Return")
    wait_until(lambda: not d.find_windows("Open"), 30, what="the dialog to close")


def open_video(d, transport, path):
    """Opens a clip through the dialog; its video window, once it shows."""
    open_file(d, transport, path)
    return wait_until(lambda: video_window(d), 30, what="the video window")


def screen_size(d):
    out = d.xdotool("getdisplaygeometry")
    w, h = out.split()
    return int(w), int(h)


def video_window(d):
    """The player's visible window that is not the transport window, or None."""
    out = d.xdotool("search", "--onlyvisible", "--class", "minnow", check=False)
    for w in (int(x) for x in out.split()) if out else []:
        if d.xdotool("getwindowname", w, check=False) == "":
            return w
    return None


def position(d, transport):
    return region(window_shot(d, transport), *POSITION).tobytes()


class VideoPlaybackTest(unittest.TestCase):
    def test_clip_plays_pauses_goes_full_screen_and_back(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            path = clip(d.tmp)
            transport = wait_transport(d)
            video = open_video(d, transport, path)
            sw, sh = screen_size(d)
            centred = ((sw - 328) // 2, (sh - 259) // 2, 328, 259)
            wait_until(lambda: d.geometry(video) == centred, 10, what="the centred 328 x 259 window")

            # The running position moves while playing, and stands still once paused.
            first = position(d, transport)
            wait_until(lambda: position(d, transport) != first, 10, what="the position to move")
            d.xdotool("windowactivate", "--sync", transport, check=False)
            d.key("space")
            time.sleep(1.0)
            paused = position(d, transport)
            time.sleep(1.5)
            self.assertEqual(position(d, transport), paused, "the position moved while paused")
            d.key("space")
            wait_until(lambda: position(d, transport) != paused, 10, what="playing again")

            # Alt+Enter covers the screen; a second one brings the window back.
            d.xdotool("windowactivate", "--sync", video, check=False)
            d.key("alt+Return")
            wait_until(lambda: d.geometry(video) == (0, 0, sw, sh), 10, what="full screen")
            d.key("alt+Return")
            wait_until(lambda: d.geometry(video) == centred, 10, what="the window back")
            self.assertTrue(player.running())

    def test_sound_hides_the_video_window_and_random_bytes_end_the_program(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            transport = wait_transport(d)
            open_file(d, transport, clip(d.tmp))
            wait_until(lambda: video_window(d), 30, what="the video window")
            open_file(d, transport, song(d.tmp))
            wait_until(lambda: video_window(d) is None, 30, what="the video window to go")
            first = position(d, transport)
            wait_until(lambda: position(d, transport) != first, 10, what="the sound to play")

            noise = os.path.join(d.tmp, "noise.avi")
            with open(noise, "wb") as f:
                f.write(os.urandom(64 * 1024))
            open_file(d, transport, noise)
            box = d.wait_window("Movie can't be opened", 30)
            d.xdotool("windowactivate", "--sync", box, check=False)
            d.key("Return")
            self.assertEqual(player.wait_exit(30), 0)
            self.assertEqual(d.find_windows(TITLE), [])

    def test_without_directdraw_the_engine_check_fails_and_the_program_ends(self):
        with WineDesktop() as d:
            d.env["WINEDLLOVERRIDES"] += ";ddraw=d"  # no DirectDraw: too old a DirectX
            with WinePlayer(d) as player:
                box = d.wait_window("Movie environment fatal error", 30)
                texts = wait_until(lambda: d.window_texts("Movie environment fatal error"), 30,
                                   what="the box's texts")
                self.assertIn("DirectX version is too old or not available", texts)
                self.assertEqual(d.find_windows(TITLE), [])  # no window made before it
                d.xdotool("windowactivate", "--sync", box, check=False)
                d.key("Return")
                self.assertEqual(player.wait_exit(30), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
