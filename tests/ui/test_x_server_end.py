"""The X server going away ends the player with exit code 0, whatever it was doing."""
import unittest

from harness import Desktop, Player, make_media, wait_transport, wait_until
from test_playback import open_file
from test_video import video_window


def idle(d, transport):
    pass


def playing(d, transport):
    open_file(d, transport, make_media(d.tmp, "clip.avi", seconds=20))
    wait_until(lambda: video_window(d), 10, what="the video window")


def dialog_up(d, transport):
    x, y, _, _ = d.geometry(transport)
    d.click(x + 251, y + 57)  # the eject key
    d.wait_window("Open")


class XServerEndTest(unittest.TestCase):
    def test_ends_with_zero(self):
        for state in (idle, playing, dialog_up):
            with self.subTest(state.__name__), Desktop() as d, Player(d) as p:
                state(d, wait_transport(d))
                self.assertTrue(p.running())
                server = d.procs[0]  # Xvfb, started first
                server.terminate()  # it removes its lock and socket only when asked to end
                server.wait(10)
                self.assertEqual(p.wait_exit(10), 0, p.output())


if __name__ == "__main__":
    unittest.main(verbosity=2)
