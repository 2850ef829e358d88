"""Presses and moves that all fall between two passes of the player's loop, sent in one
request: a tap, a double tap, a release away from the pressed key, and the pointer jumping
off a hovered key. What the user
sees is checked: the volume meter and the play key's picture."""
import unittest

import bursts
from harness import Desktop, Player, make_media, wait_transport, wait_until
from test_input import METER, crop, meter_shows, open_and_settle
from test_playback import differs, skin

PLAY = (241, 15, 304, 46)
VOLUME_UP = (11, 22)
VOLUME_DOWN = (11, 60)
LCD = (150, 40)
BACKGROUND = (150, 5)
STOP = (272, 57)


def at(transport_origin, point):
    return transport_origin[0] + point[0], transport_origin[1] + point[1]


def meter_picture(d, transport):
    shown = crop(d, transport, METER)
    return next((n for n in range(35, 49) if not differs(shown, skin(n))), None)


def play_key_shows(d, transport, number):
    return not differs(crop(d, transport, PLAY), skin(number))


class InputBurstTest(unittest.TestCase):
    def test_pointer_jumping_off_a_hovered_key_leaves_its_normal_look(self):
        with Desktop() as d, Player(d) as p:
            transport = wait_transport(d)
            origin = d.geometry(transport)[:2]
            d.move(*at(origin, (PLAY[0] + 30, PLAY[1] + 15)))
            wait_until(lambda: play_key_shows(d, transport, 6), 10, what="the hover look")
            # One motion from the key to a point off the window: no motion over it on the way.
            bursts.send(d, [bursts.move(5, 1000)])
            wait_until(lambda: play_key_shows(d, transport, 7), 10, what="the normal look")
            self.assertTrue(p.running())

    def test_quick_sequences_on_the_keys_each_count_as_a_hand_means_them(self):
        with Desktop() as d:
            tone = make_media(d.tmp, "tone.wav", kind="audio", seconds=600)
            with Player(d) as p:
                transport = wait_transport(d)
                open_and_settle(d, transport, tone)
                origin = d.geometry(transport)[:2]
                up, down, background = (at(origin, k) for k in (VOLUME_UP, VOLUME_DOWN, BACKGROUND))
                # From 100 down to 12, where every step of 4 shows on the meter (picture 38).
                d.move(*at(origin, LCD))
                d.xdotool("click", "--repeat", 22, "--delay", 50, 5)
                wait_until(lambda: meter_shows(d, transport, 38), 10, what="the meter at 12")

                # Each row: the bursts, sent one after the other, and the meter picture they
                # end at. The way each could go wrong never shows that picture on the way.
                cases = [
                    ("a tap on volume down", [bursts.tap(*down)], 37),  # 12 -> 8
                    ("a tap on volume up", [bursts.tap(*up)], 38),  # 8 -> 12
                    # A second press lost: 16 (39); on the way back, 16 again.
                    ("a double tap on volume up", [bursts.tap(*up) + bursts.tap(*up)], 40),
                    ("a double tap on volume down", [bursts.tap(*down) + bursts.tap(*down)], 38),
                    # Let go over the background: no click. Counted as one: 8, then 12 (38).
                    ("a release away from volume down, then a tap on volume up",
                     [[bursts.move(*down), bursts.down(), bursts.move(*background), bursts.up()],
                      bursts.tap(*up)], 39),
                ]
                for name, sequence, picture in cases:
                    with self.subTest(name):
                        for events in sequence:
                            bursts.send(d, events)
                        try:
                            wait_until(lambda: meter_shows(d, transport, picture), 10)
                        except AssertionError:
                            self.fail(f"meter picture {meter_picture(d, transport)}, not {picture}")

                # The play key reacts to the press: from Stopped, a double click's two presses
                # play and then pause. The pointer stays on the key: the pressed look shows.
                bursts.send(d, bursts.tap(*at(origin, STOP)))
                wait_until(lambda: play_key_shows(d, transport, 7), 10, what="stopped")
                play = at(origin, (PLAY[0] + 30, PLAY[1] + 15))
                bursts.send(d, bursts.tap(*play) + bursts.tap(*play))
                wait_until(lambda: play_key_shows(d, transport, 8), 10, what="played and paused")
                self.assertTrue(p.running())


if __name__ == "__main__":
    unittest.main(verbosity=2)
