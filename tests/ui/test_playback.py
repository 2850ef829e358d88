"""Opening a clip through the real dialog and playing it: the LCD panel, pause with space,
seeking by the bar, muting; a file that can't play ends the program cleanly."""
import os
import time
import unittest

from PIL import ImageChops

from harness import Desktop, Player, make_media, wait_transport, wait_until

SKIN = os.path.join(os.path.dirname(__file__), "../../assets/skin")


def skin(number):
    from PIL import Image
    name = next(n for n in os.listdir(SKIN) if n.startswith(f"{number:02d}-"))
    return Image.open(os.path.join(SKIN, name)).convert("RGB")


def open_file(d, transport, path):
    """Clicks the eject key and types the path into the dialog's file name."""
    x, y, _, _ = d.geometry(transport)
    d.click(x + 251, y + 57)
    dialog = d.wait_window("Open")
    d.xdotool("windowactivate", "--sync", dialog, check=False)
    wait_until(lambda: d.active_window() == dialog, 10, what="the dialog active")
    d.clipboard(path)
    d.key("ctrl+a", "ctrl+v")
    time.sleep(0.2)
    d.key("Return")
    wait_until(lambda: not d.find_windows("Open"), 10, what="the dialog to close")


class PlaybackTest(unittest.TestCase):
    def crop(self, d, transport, box):
        x, y, _, _ = d.geometry(transport)
        return d.screenshot().crop((x + box[0], y + box[1], x + box[2], y + box[3]))

    def test_play_pause_seek_mute(self):
        with Desktop() as d:
            clip = make_media(d.tmp, "my clip #1.avi", seconds=8)
            with Player(d) as p:
                transport = wait_transport(d)
                idle_title = self.crop(d, transport, (45, 53, 177, 67))
                open_file(d, transport, clip)
                time.sleep(1.0)
                # The title and the length replace the idle pictures; the position runs.
                self.assertIsNotNone(ImageChops.difference(
                    idle_title, self.crop(d, transport, (45, 53, 177, 67))).getbbox())
                position = (44, 27, 119, 49)
                first = self.crop(d, transport, position)
                wait_until(lambda: ImageChops.difference(
                    first, self.crop(d, transport, position)).getbbox(), 4, what="a moving position")

                # Space pauses (the transport window has the keyboard) and resumes.
                x, y, _, _ = d.geometry(transport)
                d.xdotool("windowactivate", "--sync", transport, check=False)
                d.key("space")
                time.sleep(0.4)
                paused = self.crop(d, transport, position)
                time.sleep(1.3)
                self.assertIsNone(ImageChops.difference(paused, self.crop(d, transport, position)).getbbox())
                d.key("space")
                wait_until(lambda: ImageChops.difference(
                    paused, self.crop(d, transport, position)).getbbox(), 4, what="playback to resume")

                # A click near the bar's right end seeks there: the thumb stays near it.
                d.click(x + 280, y + 77)
                time.sleep(0.5)
                bar = self.crop(d, transport, (0, 71, 308, 86))
                thumb = skin_thumb_column(bar)
                self.assertGreater(thumb, 200)

                # Muting shows the empty meter.
                d.click(x + 11, y + 41)
                time.sleep(0.5)
                meter = self.crop(d, transport, (23, 16, 34, 67))
                self.assertIsNone(ImageChops.difference(meter, skin(35)).getbbox())
                self.assertTrue(p.running())

    def test_every_kind_of_file_plays_to_its_end(self):
        """Each picked in turn through the dialog: it plays, and at its end the medium is
        rewound and stopped (the bar back at its start, the position still); play starts it
        again."""
        kinds = [("clip.avi", "video"), ("clip.mpg", "video"), ("clip.wmv", "video"),
                 ("clip.mp4", "video"), ("tone.mp3", "audio"), ("tone.wav", "audio")]
        position = (44, 27, 119, 49)
        with Desktop() as d:
            with Player(d) as p:
                transport = wait_transport(d)
                idle_position = self.crop(d, transport, position)
                for name, kind in kinds:
                    with self.subTest(name):
                        clip = make_media(d.tmp, name, kind=kind, seconds=3)
                        open_file(d, transport, clip)
                        def thumb():
                            return skin_thumb_column(self.crop(d, transport, (0, 71, 308, 86)))

                        def playing():
                            return differs(idle_position, self.crop(d, transport, position))

                        # The bar runs from second 1 to the last: at second 2 of 3 the thumb
                        # stands in the middle.
                        def under_way():
                            return playing() and thumb() > 60
                        wait_until(under_way, 4, what=f"{name} to play")

                        def stopped_at_start():  # "0:00:00" for a while, the thumb at the left
                            if playing():
                                return False
                            time.sleep(0.3)
                            return not playing() and thumb() < 20
                        wait_until(stopped_at_start, 6, what=f"{name} to end")

                        x, y, _, _ = d.geometry(transport)  # a video moves it
                        d.click(x + 272, y + 30)  # play
                        wait_until(under_way, 4, what=f"{name} to play again")
                        d.click(x + 272, y + 57)  # stop
                        wait_until(stopped_at_start, 4, what=f"{name} to stop")
                self.assertTrue(p.running())

    def test_garbage_file_ends_with_a_message(self):
        with Desktop() as d:
            garbage = os.path.join(d.tmp, "garbage.avi")
            with open(garbage, "wb") as f:
                f.write(os.urandom(50000))
            with Player(d) as p:
                transport = wait_transport(d)
                open_file(d, transport, garbage)
                box = d.wait_window("Movie can't be opened")
                d.xdotool("windowactivate", "--sync", box, check=False)
                d.key("Return")
                self.assertEqual(p.wait_exit(10), 0)


def differs(a, b):
    """Whether two crops show different things: the same text drawn by the program and by
    the skin's maker may differ by a shade of rounding."""
    return max(max(band) for band in ImageChops.difference(a, b).getextrema()) > 8


def skin_thumb_column(bar):
    """The left column of the seek bar's thumb: the lightest column of its middle row."""
    row = 4
    best, column = -1, 0
    for px in range(5, 300):
        r, g, b = bar.getpixel((px, row))
        if r + g + b > best:
            best, column = r + g + b, px
    return column


if __name__ == "__main__":
    unittest.main(verbosity=2)
