"""Subtitles in the Windows executable under Wine: a side .srt beside a clip shows as light
outlined text at the bottom of the picture at its times, again after a seek while paused,
over the picture after the window moves and in full screen."""
import unittest

from wine_harness import WineDesktop, WinePlayer, wait_transport, wait_until
from subtitle_look import BACKGROUND, CUE, shown_at_its_times_and_after_seek_and_move, shows_subtitle, write
from test_video_playback import make_media, open_file, screen_size, video_window


class SubtitleTest(unittest.TestCase):
    def test_a_side_file_at_its_times_after_a_seek_moved_and_in_full_screen(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            length = 10
            path = make_media(d.tmp, "film.avi",
                              "-f", "lavfi", "-i", f"color=c={BACKGROUND}:size=320x240:rate=25:duration={length}",
                              "-f", "lavfi", "-i", f"sine=frequency=440:duration={length}",
                              "-c:v", "mpeg4", "-q:v", "4", "-c:a", "libmp3lame", "-shortest")
            # A second cue for full screen, where the picture is sized anew only while it plays.
            write(d.tmp, "film.srt", CUE + "\n2\n00:00:05,000 --> 00:00:09,000\nAnd again\n")
            transport = wait_transport(d)
            open_file(d, transport, path)
            video = wait_until(lambda: video_window(d), 30, what="the video window")
            shown_at_its_times_and_after_seek_and_move(d, transport, video, length, 15)

            d.xdotool("windowactivate", "--sync", video, check=False)
            d.key("alt+Return")
            wait_until(lambda: d.geometry(video) == (0, 0, *screen_size(d)), 10, what="full screen")
            d.key("space")
            wait_until(lambda: shows_subtitle(d, video), 15, what="the second cue in full screen")
            self.assertTrue(player.running())


if __name__ == "__main__":
    unittest.main(verbosity=2)
