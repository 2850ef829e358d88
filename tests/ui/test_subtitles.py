"""Subtitles without asking: a film's own text track and a side file beside it show as light
outlined lines at the bottom of the picture, at their times, after a seek while paused, with
the window moved and in full screen; a side file that can't be read is passed over."""
import os
import subprocess
import unittest

from harness import SCREEN, Desktop, Player, make_media, wait_transport, wait_until
from subtitle_look import (BACKGROUND, CUE, never_within, shown_at_its_times_and_after_seek_and_move,
                           shows_subtitle, write)
from test_playback import open_file
from test_video import video_window

CUE = "1\n00:00:01,000 --> 00:00:03,000\nHello there, film\n"
BACKGROUND = "0x204060"  # a dark picture: light pixels on it can only be the subtitle's


def make_clip(folder, name, seconds=10, subtitle_track=None):
    """A dark 320 x 240 clip with a tone; subtitle_track, when given, is a SubRip file that
    goes into the clip as its text track."""
    path = os.path.join(folder, name)
    args = ["-f", "lavfi", "-i", f"color=c={BACKGROUND}:size=320x240:rate=25:duration={seconds}",
            "-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}"]
    maps = ["-map", "0:v", "-map", "1:a"]
    if subtitle_track:
        args += ["-i", subtitle_track]
        maps += ["-map", "2:s", "-c:s", "srt"]
    subprocess.run(["ffmpeg", "-v", "error", "-y", *args, *maps, path], check=True)
    return path


def light_outside_picture(d, video):
    """Light pixels of the window's painted frame (its title strip aside): none belong there."""
    shot = d.screenshot()
    x, y, w, h = d.geometry(video)
    pixels = shot.load()
    rows = range(y + h - 4, y + h)
    return sum(1 for py in rows for px in range(x, x + w) if min(pixels[px, py]) >= 200)


class SubtitleTest(unittest.TestCase):
    def check_shown_at_its_times(self, d, transport, clip, length=10):
        open_file(d, transport, clip)
        video = wait_until(lambda: video_window(d), 10, what="the video window")
        wait_until(lambda: shows_subtitle(d, video), 10, what="the cue at its start")
        self.assertEqual(light_outside_picture(d, video), 0)
        shown_at_its_times_and_after_seek_and_move(d, transport, video, length, 10)

        # Full screen: at the bottom of the screen.
        d.xdotool("windowactivate", "--sync", video, check=False)
        d.key("alt+Return")
        wait_until(lambda: d.geometry(video) == (0, 0, *SCREEN), 5, what="full screen")
        wait_until(lambda: shows_subtitle(d, video), 10, what="the cue in full screen")
        return video

    def test_the_films_own_text_track(self):
        with Desktop() as d:
            track = write(d.tmp, "track.srt", CUE)
            clip = make_clip(d.tmp, "film.mkv", subtitle_track=track)
            os.remove(track)
            with Player(d) as p:
                transport = wait_transport(d)
                self.check_shown_at_its_times(d, transport, clip)
                self.assertTrue(p.running())

    def test_a_side_file_named_in_another_case(self):
        with Desktop() as d:
            clip = make_clip(d.tmp, "Holiday.avi")
            write(d.tmp, "holiday.SRT", CUE)
            with Player(d) as p:
                transport = wait_transport(d)
                self.check_shown_at_its_times(d, transport, clip)
                self.assertTrue(p.running())

    def test_side_files_that_cant_be_read_or_have_no_picture(self):
        """A side file that is garbage or not a file is passed over, with no box; a sound-only
        medium with a side file plays as before."""
        with Desktop() as d:
            locked = make_clip(d.tmp, "locked.avi", seconds=4)
            os.mkdir(os.path.join(d.tmp, "locked.srt"))  # a name that can't be read as a file
            garbage = make_clip(d.tmp, "garbage.avi", seconds=4)
            with open(os.path.join(d.tmp, "garbage.srt"), "wb") as f:
                f.write(os.urandom(4096))
            sound = make_media(d.tmp, "tone.wav", kind="audio", seconds=4)
            write(d.tmp, "tone.srt", CUE)
            with Player(d) as p:
                transport = wait_transport(d)
                for clip in (locked, garbage):
                    open_file(d, transport, clip)
                    video = wait_until(lambda: video_window(d), 10, what="the video window")
                    # Watched past where the cue would show.
                    self.assertTrue(never_within(lambda: shows_subtitle(d, video), 3.5), clip)
                    self.assertEqual(d.find_windows("Movie can't be opened"), [])
                open_file(d, transport, sound)
                wait_until(lambda: video_window(d) is None, 10, what="no video window for sound")
                self.assertTrue(never_within(
                    lambda: not p.running() or d.find_windows("Movie can't be opened"), 2.0))


if __name__ == "__main__":
    unittest.main()
