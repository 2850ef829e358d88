"""Files the Windows executable can't play, opened through the real dialog under Wine: a
Matroska header whose parser never answers gets "Movie can't be opened" at the engine's
limit while the windows keep painting, a picture too large for the 32-bit process gets the
box (or "Format error" for a still picture) instead of the process's death, and every end
is 0; a 1920 x 1080 clip at 60 frames a second still plays."""
import os
import subprocess
import sys
import unittest

from test_video_playback import make_media, open_file, position, video_window
from wine_harness import TITLE, WineDesktop, WinePlayer, region, wait_transport, wait_until, window_shot

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "engine"))
import huge_png  # noqa: E402

LCD = (41, 17, 196, 50)  # the LCD panel of the transport window
CANT_OPEN = "Movie can't be opened"


def pictures(folder, name, size, rate, frames, *codec):
    return make_media(folder, name, "-f", "lavfi", "-i", f"testsrc2=size={size}:rate={rate}",
                      "-frames:v", str(frames), *(codec or ("-c:v", "libx264", "-preset", "ultrafast",
                                                           "-pix_fmt", "yuv420p")))


def covered_and_uncovered(d, window, lcd):
    """Puts another client's window over ours and takes it away again: what it hid must be
    painted again by our program."""
    x, y, w, h = d.geometry(window)
    cover = subprocess.Popen(["xev", "-name", "cover", "-geometry", f"{w + 200}x{h + 200}+{x - 100}+{y - 100}"],
                             env=d.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_until(lambda: region(window_shot(d, window), *LCD) != lcd, 10, what="the panel covered")
    finally:
        cover.terminate()
        cover.wait(10)


def wait_box(d, player, title):
    """The box of that title; a player that ends first fails with its status."""
    wait_until(lambda: d.find_windows(title) or not player.running(), 60, what=f'"{title}"')
    assert player.running(), f"the player ended with {player.proc.returncode} instead of a box"
    return d.wait_window(title, 10)


def confirm(d, player, title):
    box = wait_box(d, player, title)
    d.xdotool("windowactivate", "--sync", box, check=False)
    d.key("Return")
    wait_until(lambda: not d.find_windows(title), 30, what="the box to close")


class DifficultFilesTest(unittest.TestCase):
    def test_a_parser_that_never_answers_gets_the_box_and_the_window_paints(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            path = make_media(d.tmp, "header.mkv", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25",
                              "-f", "lavfi", "-i", "sine", "-t", "3", "-c:v", "libx264", "-c:a", "aac",
                              "-frames:v", "0")
            transport = wait_transport(d)
            lcd = region(window_shot(d, transport), *LCD)
            open_file(d, transport, path)
            # Loading: the panel, hidden and shown again, is painted before any answer.
            covered_and_uncovered(d, transport, lcd)
            wait_until(lambda: region(window_shot(d, transport), *LCD) == lcd, 10,
                       what="the panel painted while loading")
            self.assertEqual(d.find_windows(CANT_OPEN), [], "answered before the limit")
            confirm(d, player, CANT_OPEN)
            self.assertEqual(player.wait_exit(30), 0)
            self.assertEqual(d.find_windows(TITLE), [])

    def test_a_clip_too_large_for_the_process_gets_the_box_and_the_end_is_0(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            path = pictures(d.tmp, "huge.mp4", "16384x16000", 25, 2)
            transport = wait_transport(d)
            open_file(d, transport, path)
            confirm(d, player, CANT_OPEN)
            self.assertEqual(player.wait_exit(30), 0)

    def test_a_picture_too_large_gets_format_error_and_the_player_goes_on(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            path = os.path.join(d.tmp, "huge.png")
            huge_png.main(20000, 20000, path)
            transport = wait_transport(d)
            open_file(d, transport, path)
            wait_box(d, player, "Format error")
            self.assertIn("Invalid frequence.", wait_until(lambda: d.window_texts("Format error"), 30,
                                                           what="the box's texts"))
            confirm(d, player, "Format error")
            self.assertTrue(player.running())
            self.assertEqual(len(d.find_windows(TITLE)), 1)

    def test_full_hd_at_60_frames_a_second_plays(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            path = pictures(d.tmp, "hd60.mp4", "1920x1080", 60, 600)
            transport = wait_transport(d)
            open_file(d, transport, path)
            wait_until(lambda: video_window(d), 30, what="the video window")
            first = position(d, transport)
            wait_until(lambda: position(d, transport) != first, 10, what="the position to move")
            self.assertTrue(player.running())


if __name__ == "__main__":
    unittest.main(verbosity=2)
