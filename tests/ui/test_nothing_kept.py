"""What a run leaves behind. The player keeps no settings between runs and writes no file
but the display font: a run on a fresh home that opens a clip through the open-file dialog
and ends with the close key leaves nothing new in the home (libraries' caches under
~/.cache aside) or the configuration folder, and nothing but the font in the temporary
folders."""
import os
import re
import unittest

from harness import Desktop, Player, make_media, wait_transport, wait_until
from test_desktop import POSITION, crop
from test_playback import differs, open_file

FONT = "DIGIFACE.TTF"
GUARD = re.compile(r"minnow-instance-.*\.lock")


def files_under(folder):
    found = set()
    for root, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), folder))
    return found


class NothingKeptTest(unittest.TestCase):
    def test_a_run_through_the_dialog_leaves_only_the_font(self):
        with Desktop() as d:
            clip = make_media(d.tmp, "clip.avi", seconds=8)
            temporary = os.path.join(d.tmp, "tmp")
            os.makedirs(temporary, mode=0o700)
            folders = {"home": d.env["HOME"], "config": d.env["XDG_CONFIG_HOME"],
                       "run": d.env["XDG_RUNTIME_DIR"], "tmp": temporary}
            before = {name: files_under(path) for name, path in folders.items()}
            with Player(d, extra_env={"TMPDIR": temporary}) as p:
                transport = wait_transport(d)
                idle = crop(d, transport, POSITION)
                centred = d.geometry(transport)
                open_file(d, transport, clip)
                # Opening lays the windows out: the transport window goes to the bottom.
                wait_until(lambda: d.geometry(transport) != centred, 8, what="the transport window to move")
                wait_until(lambda: differs(idle, crop(d, transport, POSITION)), 8, what="the clip to play")
                # The keys answer while their window is the active one.
                d.xdotool("windowactivate", "--sync", transport, check=False)
                wait_until(lambda: d.active_window() == transport, 5, what="the transport window active")
                x, y, _, _ = d.geometry(transport)
                d.click(x + 299, y + 8)  # the close key
                self.assertEqual(p.wait_exit(10), 0, p.output())
            new = {name: sorted(files_under(path) - before[name]) for name, path in folders.items()}
            self.assertEqual([f for f in new["home"] if not f.startswith(".cache/")], [])
            self.assertEqual(new["config"], [])
            # The font goes to the runtime folder, or to TMPDIR without one. The runtime
            # folder also holds the single-instance guard's lock: an empty file, no setting,
            # that no other user can take from us.
            written = [f for f in new["run"] + new["tmp"] if not GUARD.fullmatch(f)]
            self.assertEqual(written, [FONT])


if __name__ == "__main__":
    unittest.main(verbosity=2)
