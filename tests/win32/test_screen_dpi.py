"""The Windows build on a screen of more than 96 DPI (the prefix's LogPixels at 192, as at
200 % scaling): the windows keep the skin's size, and the panel's texts their size in it, as
at 96 DPI."""
import subprocess
import unittest

from test_video_playback import clip, open_file, video_window
from wine_harness import WineDesktop, WinePlayer, region, wait_transport, wait_until, window_shot

TITLE_DISPLAY = (45, 53, 132, 14)
LENGTH_DISPLAY = (120, 36, 56, 13)
DPI_KEYS = (r"HKCU\Control Panel\Desktop",
            r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts")


def set_screen_dpi(d, dpi):
    for key in DPI_KEYS:
        subprocess.run(["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                        str(dpi), "/f"], env=d.env, capture_output=True, check=True, timeout=60)
    subprocess.run(["wineserver", "-w"], env=d.env, timeout=60)


def panel_texts(d, transport):
    """The title and the length as the panel shows them."""
    shot = window_shot(d, transport)
    return [region(shot, *r).tobytes() for r in (TITLE_DISPLAY, LENGTH_DISPLAY)]


def texts_changed(d, transport, before):
    """Both texts as shown, once each differs from before; else None."""
    now = panel_texts(d, transport)
    return now if all(a != b for a, b in zip(now, before)) else None


class ScreenDpiTest(unittest.TestCase):
    def test_the_panel_texts_keep_their_size_at_192_dpi(self):
        shown = {}
        for dpi in (96, 192):
            with WineDesktop() as d:
                set_screen_dpi(d, dpi)
                with WinePlayer(d):
                    transport = wait_transport(d)
                    before = panel_texts(d, transport)  # no file played yet
                    open_file(d, transport, clip(d.tmp))
                    wait_until(lambda: video_window(d), 30, what="the video window")
                    # The film's title and length, once both show (they stay as they are then).
                    shown[dpi] = wait_until(lambda: texts_changed(d, transport, before), 20,
                                            what="the film's title and length")
        self.assertTrue(shown[192][0] == shown[96][0], "the title differs at 192 DPI")
        self.assertTrue(shown[192][1] == shown[96][1], "the length differs at 192 DPI")


if __name__ == "__main__":
    unittest.main(verbosity=2)
