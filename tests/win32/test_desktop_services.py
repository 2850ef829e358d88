"""The Windows desktop services of the player under Wine: the display is kept on while a film
plays and given back on pause, stop and the way out, never for sound alone; the keyboard's
media keys act as the player's own keys while another program has the focus.

Wine's SetThreadExecutionState keeps no state the system would act on, so the requests are
read where the process makes them, from Wine's own trace of the call."""
import re
import subprocess
import unittest

from test_video_playback import clip, open_file, position, song, video_window
from wine_harness import TITLE, WineDesktop, WinePlayer, region, skin, wait_transport, wait_until, window_shot

HELD = 0x80000002  # ES_CONTINUOUS | ES_DISPLAY_REQUIRED
FREE = 0x80000000  # ES_CONTINUOUS
TRACE = {"WINEDEBUG": "-all,warn+ntdll"}
METER = (23, 16, 11, 51)
MUTE = (4, 33, 15, 17)
CLOSE = (295, 4)


def requests(player):
    """The execution states the player asked for, in order."""
    return [int(v, 16) for v in re.findall(r"NtSetThreadExecutionState \((0x[0-9a-f]+),", player.output())]


def wait_state(player, state, what):
    wait_until(lambda: (requests(player) or [None])[-1] == state, 20, step=0.1, what=what)


def meter_step(d, transport):
    """The volume meter's step on the screen (0 empty to 13 full), or None."""
    shown = region(window_shot(d, transport), *METER)
    for step in range(14):
        if shown.tobytes() == skin(35 + step).tobytes():
            return step
    return None


def looks(d, transport, place, number):
    return region(window_shot(d, transport), *place).tobytes() == skin(number).tobytes()


class DesktopServicesTest(unittest.TestCase):
    def test_display_held_while_a_film_plays_and_media_keys_from_another_program(self):
        with WineDesktop() as d, WinePlayer(d, extra_env=TRACE) as player:
            transport = wait_transport(d)
            open_file(d, transport, clip(d.tmp))
            wait_until(lambda: video_window(d), 30, what="the video window")
            wait_state(player, HELD, "the display held while the film plays")

            # Another program in front, with the keyboard's focus.
            other = subprocess.Popen(["wine", "notepad"], env=d.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            try:
                notepad = d.wait_window("Untitled - Notepad", 30)
                d.xdotool("windowactivate", "--sync", notepad, check=False)
                wait_until(lambda: d.active_window() == notepad, 10, what="the other program in front")

                d.key("XF86AudioPlay")
                wait_state(player, FREE, "the display given back on pause")
                paused = position(d, transport)
                d.key("XF86AudioPlay")
                wait_state(player, HELD, "the display held again")
                wait_until(lambda: position(d, transport) != paused, 10, what="playing again")
                d.key("XF86AudioStop")
                wait_state(player, FREE, "the display given back on stop")

                # Mute and the volume keys: the meter and the mute key show what they did.
                wait_until(lambda: meter_step(d, transport) not in (None, 0), 10, what="the meter")
                d.key("XF86AudioMute")
                wait_until(lambda: looks(d, transport, MUTE, 31) and meter_step(d, transport) == 0,
                           10, what="muted")
                d.key("XF86AudioRaiseVolume")  # as the volume-up key: audible again, a step up
                loud = wait_until(lambda: meter_step(d, transport), 10, what="audible again")
                for _ in range(4):
                    d.key("XF86AudioLowerVolume")
                wait_until(lambda: (meter_step(d, transport) or 99) < loud, 10, what="quieter")
                self.assertEqual(d.active_window(), notepad, "the keys took the focus")

                d.key("XF86AudioPlay")
                wait_state(player, HELD, "the display held as the film plays from the start")
            finally:
                other.kill()
                other.wait(10)

            # The close key: the display is given back on the way out.
            x, y, _, _ = d.geometry(transport)
            d.click(x + CLOSE[0] + 4, y + CLOSE[1] + 4)
            self.assertEqual(player.wait_exit(30), 0)
            self.assertEqual(requests(player)[-1], FREE)
            self.assertEqual(d.find_windows(TITLE), [])

    def test_sound_alone_never_holds_the_display(self):
        with WineDesktop() as d, WinePlayer(d, extra_env=TRACE) as player:
            transport = wait_transport(d)
            open_file(d, transport, song(d.tmp))
            first = position(d, transport)
            wait_until(lambda: position(d, transport) != first, 30, what="the sound to play")
            self.assertNotIn(HELD, requests(player))


if __name__ == "__main__":
    unittest.main(verbosity=2)
