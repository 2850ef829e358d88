"""The Windows build on a screen of more than 96 DPI (the prefix's LogPixels at 192, as at
200 % scaling): the windows and the skin twice as large, each pixel of the face repeated, the
panel's texts as at 96 DPI in it, and the keys and the seek bar answering at their places in the
larger window."""
import subprocess
import unittest

from test_seek_bar import BAR, thumb_column
from test_video_playback import clip, open_file, video_window
from PIL import Image
from wine_harness import TITLE, WineDesktop, WinePlayer, region, wait_transport, wait_until, window_shot

TITLE_DISPLAY = (45, 53, 132, 14)
LENGTH_DISPLAY = (120, 36, 56, 13)
CLOSE = (295, 4)
DPI_KEYS = (r"HKCU\Control Panel\Desktop",
            r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts")


def set_screen_dpi(d, dpi):
    for key in DPI_KEYS:
        subprocess.run(["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                        str(dpi), "/f"], env=d.env, capture_output=True, check=True, timeout=60)
    subprocess.run(["wineserver", "-w"], env=d.env, timeout=60)


def wait_scaled_transport(d, factor):
    """The transport window, once mapped at the skin's size times factor."""
    window = d.wait_window(TITLE, 30)
    size = (308 * factor, 86 * factor)
    wait_until(lambda: d.geometry(window)[2:] == size, 30, what=f"the {size} window")
    return window


def one_x(shot, factor):
    """The picture of one pixel for each factor x factor block; None unless every block is of
    one colour."""
    small = shot.resize((shot.width // factor, shot.height // factor), Image.NEAREST)
    return small if small.resize(shot.size, Image.NEAREST).tobytes() == shot.tobytes() else None


def steady_shot(d, window):
    """The window as shown, once two shots in a row agree (it fades in and paints in parts)."""
    shots = []

    def agreed():
        shots.append(window_shot(d, window))
        return len(shots) > 1 and shots[-1].tobytes() == shots[-2].tobytes()

    wait_until(agreed, 20, what="the window painted")
    return shots[-1]


def skin_shot(d, window, factor):
    """The window as shown, one pixel for each factor x factor block."""
    shot = window_shot(d, window)
    return shot.resize((shot.width // factor, shot.height // factor), Image.NEAREST)


def panel_texts(d, transport, factor=1):
    """The title and the length as the panel shows them, in the skin's pixels."""
    shot = skin_shot(d, transport, factor)
    return [region(shot, *r).tobytes() for r in (TITLE_DISPLAY, LENGTH_DISPLAY)]


def texts_changed(d, transport, before, factor):
    """Both texts as shown, once each differs from before; else None."""
    now = panel_texts(d, transport, factor)
    return now if all(a != b for a, b in zip(now, before)) else None


class ScreenDpiTest(unittest.TestCase):
    def test_the_panel_texts_and_the_video_window_at_192_dpi(self):
        shown, video_sizes = {}, {}
        for dpi, factor in ((96, 1), (192, 2)):
            with WineDesktop() as d:
                set_screen_dpi(d, dpi)
                with WinePlayer(d):
                    transport = wait_scaled_transport(d, factor)
                    before = panel_texts(d, transport, factor)  # no file played yet
                    open_file(d, transport, clip(d.tmp), factor)
                    video = wait_until(lambda: video_window(d), 30, what="the video window")
                    video_sizes[dpi] = d.geometry(video)[2:]
                    if factor > 1:
                        # 45 % along the larger bar: about the 14th of the film's 30 seconds,
                        # the thumb near 134 (a click read at 1 x would take it to 90 %).
                        x, y, _, _ = d.geometry(transport)
                        d.click(x + factor * 139, y + factor * (BAR[1] + 7))
                        near = lambda: 120 <= (thumb_column(skin_shot(d, transport, factor)) or 0) <= 200
                        wait_until(near, 10, what="the thumb near the 14th second")
                    # The film's title and length, once both show (they stay as they are then).
                    shown[dpi] = wait_until(lambda: texts_changed(d, transport, before, factor),
                                            20, what="the film's title and length")
        self.assertTrue(shown[192][0] == shown[96][0], "the title differs at 192 DPI")
        self.assertTrue(shown[192][1] == shown[96][1], "the length differs at 192 DPI")
        self.assertEqual(video_sizes[192], tuple(2 * n for n in video_sizes[96]),
                         "the video window is not twice its size at 192 DPI")

    def test_the_face_is_the_1x_face_with_each_pixel_doubled_at_192_dpi(self):
        with WineDesktop() as d, WinePlayer(d):
            face = steady_shot(d, wait_transport(d))
        with WineDesktop() as d:
            set_screen_dpi(d, 192)
            with WinePlayer(d) as player:
                transport = wait_scaled_transport(d, 2)
                # Painted in parts: the whole face once every block is one pixel of the 1 x face.
                wait_until(lambda: (lambda small: small is not None and small.tobytes() ==
                                    face.tobytes())(one_x(window_shot(d, transport), 2)),
                           20, what="the face with each pixel a 2 x 2 block of the 1 x face")
                # The close key at its place in the larger window closes the program.
                x, y, _, _ = d.geometry(transport)
                d.click(x + 2 * CLOSE[0] + 8, y + 2 * CLOSE[1] + 8)
                self.assertEqual(player.wait_exit(30), 0)
                self.assertEqual(d.find_windows(TITLE), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
