"""The runtime folder ($XDG_RUNTIME_DIR): without one no copy complains; a full one still
plays video; one that holds a damaged display font and can't be written still shows the LCD
in the display font. Full and read-only folders are small tmpfs mounts of the test's own,
which take root; without, those tests skip."""
import contextlib
import os
import subprocess
import time
import unittest

from PIL import ImageChops

from harness import Desktop, Player, make_media, wait_transport, wait_until
from test_playback import differs, open_file
from test_video import video_window

LENGTH_DISPLAY = (120, 36, 176, 49)
POSITION_DISPLAY = (44, 27, 119, 49)


@contextlib.contextmanager
def small_tmpfs(path, fill=False, font=None, read_only=False):
    """A 64 KiB tmpfs at path: filled to the last byte, or holding the given font bytes and
    then made read-only. Unmounted at the end."""
    if os.geteuid() != 0:
        raise unittest.SkipTest("mounting a tmpfs takes root")
    os.makedirs(path, mode=0o700)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0700", "minnow-test", path],
                             capture_output=True).returncode == 0
    if not mounted:
        os.rmdir(path)
        raise unittest.SkipTest("cannot mount a tmpfs here")
    try:
        if font is not None:
            with open(os.path.join(path, "DIGIFACE.TTF"), "wb") as f:
                f.write(font)
        if fill:
            fd = os.open(os.path.join(path, "fill"), os.O_WRONLY | os.O_CREAT, 0o600)
            with contextlib.suppress(OSError):
                while os.write(fd, bytes(4096)) > 0:
                    pass
            os.close(fd)
        if read_only:
            subprocess.run(["mount", "-o", "remount,ro", path], check=True)
        yield path
    finally:
        subprocess.run(["umount", path], check=True)
        os.rmdir(path)


def crop(d, transport, box):
    x, y, _, _ = d.geometry(transport)
    return d.screenshot().crop((x + box[0], y + box[1], x + box[2], y + box[3]))


def length_display_after_opening(d, clip, extra_env=None):
    """What the LCD's length display shows once the clip is open."""
    with Player(d, extra_env=extra_env) as p:
        transport = wait_transport(d)
        idle = crop(d, transport, LENGTH_DISPLAY)
        open_file(d, transport, clip)
        wait_until(lambda: differs(idle, crop(d, transport, LENGTH_DISPLAY)), 10, what="the length")
        time.sleep(0.3)
        assert p.running(), p.output()
        return crop(d, transport, LENGTH_DISPLAY)


class RuntimeFolderTest(unittest.TestCase):
    def test_without_a_runtime_folder_no_copy_warns(self):
        with Desktop() as d:
            del d.env["XDG_RUNTIME_DIR"]
            d.env["TMPDIR"] = d.tmp  # where the toolkit and the font go instead
            with Player(d) as first:
                transport = wait_transport(d)
                with Player(d) as second:
                    self.assertEqual(second.wait_exit(10), 0)
                    self.assertEqual(second.output(), "")
                d.xdotool("windowactivate", "--sync", transport, check=False)
                d.key("alt+F4")
                self.assertEqual(first.wait_exit(10), 0)
                self.assertNotIn("XDG_RUNTIME_DIR", first.output())

    def test_a_full_runtime_folder_still_plays_video(self):
        with Desktop() as d:
            clip = make_media(d.tmp, "clip.avi", seconds=10)
            with small_tmpfs(os.path.join(d.tmp, "full"), fill=True) as full, \
                    Player(d, extra_env={"XDG_RUNTIME_DIR": full}) as p:
                transport = wait_transport(d)
                idle = crop(d, transport, POSITION_DISPLAY)
                open_file(d, transport, clip)
                wait_until(lambda: video_window(d), 10, what="the video window")
                first = crop(d, transport, POSITION_DISPLAY)
                wait_until(lambda: differs(first, crop(d, transport, POSITION_DISPLAY))
                           and differs(idle, crop(d, transport, POSITION_DISPLAY)), 6, what="a moving position")
                self.assertEqual(d.find_windows("Error message"), [])
                self.assertTrue(p.running(), p.output())

    def test_a_damaged_font_file_in_place_leaves_the_lcd_in_the_display_font(self):
        with Desktop() as d:
            clip = make_media(d.tmp, "clip.avi", seconds=3)
            expected = length_display_after_opening(d, clip)
            damaged = os.urandom(34860)
            with small_tmpfs(os.path.join(d.tmp, "read-only"), font=damaged, read_only=True) as folder:
                shown = length_display_after_opening(d, clip, {"XDG_RUNTIME_DIR": folder})
                with open(os.path.join(folder, "DIGIFACE.TTF"), "rb") as f:
                    self.assertEqual(f.read(), damaged)  # left as it was
            self.assertIsNone(ImageChops.difference(expected, shown).getbbox(),
                              "the length display differs from the one drawn in the display font")


if __name__ == "__main__":
    unittest.main(verbosity=2)
