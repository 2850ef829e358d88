"""The Windows executable under Wine: the file itself, the transport window's place, title,
face and icon, the display font file, and the single-instance guard."""
import os
import shutil
import subprocess
import unittest

from PIL import Image

from wine_harness import (ASSETS, EXE, TITLE, WineDesktop, WinePlayer, asset, differing, region,
                          wait_transport, wait_until, window_shot)

SYSTEM_DLLS = {"bcrypt.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll",
               "msvcrt.dll", "ole32.dll", "shell32.dll", "user32.dll"}


def window_icons(d, window):
    """The icons the window shows the desktop (_NET_WM_ICON, set by Wine from the window's
    own icons): size -> ARGB pixels."""
    out = subprocess.run(["xprop", "-id", str(window), "-notype", "-f", "_NET_WM_ICON", "32c", "=$0+",
                          "_NET_WM_ICON"], env=d.env, capture_output=True, text=True).stdout
    if "=" not in out:
        return {}
    numbers = [int(n) & 0xFFFFFFFF for n in out.split("=", 1)[1].replace("\n", "").split(",")]
    icons = {}
    while len(numbers) > 2:
        w, h = numbers[0], numbers[1]
        icons[(w, h)] = numbers[2:2 + w * h]
        numbers = numbers[2 + w * h:]
    return icons


class TransportWindowTest(unittest.TestCase):
    def test_the_file_is_a_32_bit_gui_program_needing_only_system_dlls(self):
        kind = subprocess.run(["file", "-b", EXE], capture_output=True, text=True, check=True).stdout
        self.assertIn("PE32 executable (GUI) Intel 80386", kind)
        dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", EXE], capture_output=True,
                              text=True, check=True).stdout
        dlls = {line.split(":", 1)[1].strip().lower() for line in dump.splitlines()
                if line.strip().startswith("DLL Name:")}
        self.assertTrue(dlls, "no imports found")
        self.assertLessEqual(dlls, SYSTEM_DLLS)

    def test_centred_face_font_file_and_one_copy_per_file_name(self):
        face = asset("skin/20-face.png")
        back = asset("skin/brush-seek-back.png")
        thumb = asset("skin/brush-seek-thumb.png")
        with WineDesktop() as d, WinePlayer(d) as first:
            window = wait_transport(d)
            # Centred on the 1280 x 1024 screen: ((1280 - 308) / 2, (1024 - 86) / 2).
            self.assertEqual(d.geometry(window), (486, 469, 308, 86))
            self.assertEqual(d.xdotool("getwindowname", window), TITLE)

            # Above the seek bar the window is the face, pixel for pixel; the seek bar shows
            # only its brushes (the back picture, the thumb pattern, the channel colour),
            # never the system's own track bar.
            wait_until(lambda: differing(region(window_shot(d, window), 0, 0, 308, 71),
                                         region(face, 0, 0, 308, 71)) == 0,
                       15, step=0.2, what="the face on the screen")
            bar = region(window_shot(d, window), 0, 71, 308, 15)
            allowed = set(back.getdata()) | set(thumb.getdata()) | {(19, 70, 91)}
            strays = [p for p in bar.getdata() if p not in allowed]
            self.assertEqual(strays[:5], [], f"{len(strays)} seek-bar pixels from no brush")
            # The thumb pattern stands at the left end of the bar, nowhere in its middle.
            thumb_only = set(thumb.getdata()) - set(back.getdata()) - {(19, 70, 91)}
            columns = [px for py in range(15) for px in range(308) if bar.getpixel((px, py)) in thumb_only]
            self.assertTrue(columns and min(columns) < 30, "no thumb at the left end")
            self.assertEqual([px for px in columns if 30 <= px < 290], [], "thumb pattern mid-bar")

            # The display font, written into the Windows temporary folder at start-up.
            with open(os.path.join(ASSETS, "font/digiface.ttf"), "rb") as f:
                embedded = f.read()
            font = os.path.join(d.temp_folder(), "DIGIFACE.TTF")
            with open(font, "rb") as f:
                data = f.read()
            self.assertEqual(data[:4], b"\x00\x01\x00\x00")
            self.assertEqual(data, embedded + b"\0" * (-len(embedded) % 4))

            # The window carries the program's icon at the system's two sizes, drawn from the
            # icon art.
            icons = window_icons(d, window)
            self.assertEqual(sorted(icons), [(16, 16), (32, 32)])
            for (size, _), pixels in icons.items():
                art = Image.open(os.path.join(ASSETS, f"icons/minnow-{size}.png")).convert("RGBA")
                argb = [(a << 24) | (r << 16) | (g << 8) | b for r, g, b, a in art.getdata()]
                self.assertTrue(pixels == argb, f"the {size}-pixel icon is not the icon art")

            # A second start of the same file ends at once with 0 and shows nothing.
            second = WinePlayer(d)
            self.assertEqual(second.wait_exit(30), 0)
            self.assertTrue(first.running())
            self.assertEqual(len(d.find_windows(TITLE)), 1)

            # A copy under another file name is an instance of its own.
            other = os.path.join(d.tmp, "minnow-copy.exe")
            shutil.copy(EXE, other)
            with WinePlayer(d, other) as copy:
                wait_until(lambda: len(d.find_windows(TITLE)) == 2, 30, what="the copy's window")
                self.assertTrue(copy.running())
            self.assertTrue(first.running())


if __name__ == "__main__":
    unittest.main(verbosity=2)
