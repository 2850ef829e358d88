"""The screen saver held while a film plays and given back on a pause that comes before the
service has answered the hold: the cookie it answers later is given back at once."""
import unittest

from harness import Desktop, Player, make_media, wait_transport, wait_until
from test_playback import open_file
from test_session_bus import Remote, StandIn


class ScreenSaverAnswerTest(unittest.TestCase):
    def test_a_pause_before_the_answer_ends_with_the_matching_uninhibit(self):
        with Desktop() as d:
            saver = StandIn(d.tmp, "answer-when-paused")
            try:
                clip = make_media(d.tmp, "clip.avi", seconds=60)
                with Player(d) as p:
                    transport = wait_transport(d)
                    remote = Remote()
                    open_file(d, transport, clip)
                    wait_until(lambda: saver.calls()[:1] and saver.calls()[0][0] == "Inhibit", 10,
                               what="Inhibit")
                    cookie = saver.calls()[0][1]
                    # The answer waits for the pause: the player lets go while still asking.
                    remote.player.Pause()
                    wait_until(lambda: ["Answered", cookie] in saver.calls(), 10, what="the answer")
                    wait_until(lambda: ["UnInhibit", cookie] in saver.calls(), 10,
                               what=f"UnInhibit {cookie}")
                    self.assertEqual(remote.status(), "Paused")
                    self.assertEqual(saver.calls(), [["Inhibit", cookie], ["Answered", cookie],
                                                     ["UnInhibit", cookie]])
                    self.assertTrue(p.running())
            finally:
                saver.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
