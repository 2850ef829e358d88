"""Quick clicks on the Windows executable under Wine, sent in one request so that they fall
between two passes of its loop: a double click on the play key plays and then pauses, and
two quick clicks on volume up move the meter two steps."""
import os
import sys
import unittest

from test_video_playback import make_media, open_file
from wine_harness import WineDesktop, differing, WinePlayer, skin, wait_transport, wait_until, window_shot

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../ui"))
import bursts  # noqa: E402

PLAY = (241, 15)
STOP = (262, 47)
VOLUME_UP = (11, 22)
METER = (23, 16)
LCD = (150, 40)


def shows(d, window, at, number):
    picture = skin(number)
    w, h = picture.size
    return differing(window_shot(d, window).crop((at[0], at[1], at[0] + w, at[1] + h)), picture) == 0


class QuickClicksTest(unittest.TestCase):
    def test_double_click_on_play_and_two_quick_clicks_on_volume_up(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            tone = make_media(d.tmp, "tone.wav", "-f", "lavfi", "-i", "sine=frequency=440:duration=600")
            transport = wait_transport(d)
            open_file(d, transport, tone)
            # Sound alone: the window goes to the bottom of the screen (there is no taskbar).
            wait_until(lambda: d.geometry(transport) == (486, 1024 - 86, 308, 86), 30,
                       what="the window at the bottom")
            x0, y0, _, _ = d.geometry(transport)

            def at(point, dx=0, dy=0):
                return x0 + point[0] + dx, y0 + point[1] + dy

            # From 100 down to 12, where each step of 4 shows on the meter (picture 38): the
            # wheel goes to the active window.
            d.xdotool("windowactivate", "--sync", transport, check=False)
            wait_until(lambda: d.active_window() == transport, 30, what="the window active")
            d.move(*at(LCD))
            d.xdotool("click", "--repeat", 22, "--delay", 50, 5)
            wait_until(lambda: shows(d, transport, METER, 38), 30, what="the meter at 12")
            # Two clicks at once: 20 (picture 40). One of them lost: 16 (39).
            bursts.send(d, bursts.tap(*at(VOLUME_UP, 7, 7)) + bursts.tap(*at(VOLUME_UP, 7, 7)))
            wait_until(lambda: shows(d, transport, METER, 40), 30, what="the meter two steps up")

            # Stopped, then a double click on the play key: the first press plays, the second
            # pauses (the pressed look of a pause, 8). The second one lost: playing (10).
            bursts.send(d, bursts.tap(*at(STOP, 10, 10)))
            d.move(*at(PLAY, 30, 15))
            wait_until(lambda: shows(d, transport, PLAY, 6), 30, what="stopped, the key lit")
            bursts.send(d, bursts.tap(*at(PLAY, 30, 15)) + bursts.tap(*at(PLAY, 30, 15)))
            try:
                wait_until(lambda: shows(d, transport, PLAY, 8), 30)
            except AssertionError:
                shown = [n for n in range(6, 11) if shows(d, transport, PLAY, n)]
                self.fail(f"the play key shows {shown}, not the pause's 8")
            self.assertTrue(player.running())


if __name__ == "__main__":
    unittest.main(verbosity=2)
