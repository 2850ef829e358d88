"""The transport window wears the face picture, the seek bar its brushes, and the display
font is written where the user's runtime files go."""
import os
import subprocess
import unittest

from PIL import Image

from harness import Desktop, Player, wait_transport

ASSETS = os.path.join(os.path.dirname(__file__), "../../assets")


def asset(name):
    return Image.open(os.path.join(ASSETS, name)).convert("RGB")


class SkinTest(unittest.TestCase):
    def test_face_seek_bar_and_font(self):
        face = asset("skin/20-face.png")
        back = asset("skin/brush-seek-back.png")
        thumb = asset("skin/brush-seek-thumb.png")
        with Desktop() as d, Player(d):
            window = wait_transport(d)
            x, y, w, h = d.geometry(window)
            shot = d.screenshot().crop((x, y, x + w, y + h))

            # Above the seek bar the window is the face, pixel for pixel.
            differing = [(px, py) for py in range(71) for px in range(308)
                         if shot.getpixel((px, py)) != face.getpixel((px, py))]
            self.assertEqual(differing[:10], [], f"{len(differing)} pixels differ from the face")

            # The seek bar: its background picture, the thumb pattern at the left end.
            bar = shot.crop((0, 71, 308, 86))
            thumb_rect = (5, 3, 14, 10)
            for py in range(15):
                for px in range(308):
                    inside = thumb_rect[0] <= px < thumb_rect[2] and thumb_rect[1] <= py < thumb_rect[3]
                    if inside:
                        expected = thumb.getpixel(((px - 5) % 3, (py - 3) % 7))
                    elif py in (12, 13) and px in (9, 298):
                        expected = thumb.getpixel((0, (py - 12) % 7))  # the tick marks
                    elif 6 <= px < 302 and 5 <= py < 8:
                        expected = (19, 70, 91)  # the channel
                    else:
                        expected = back.getpixel((px, py))
                    self.assertEqual(bar.getpixel((px, py)), expected, (px, py))

            # The display font file, written at start-up.
            font = os.path.join(d.env["XDG_RUNTIME_DIR"], "DIGIFACE.TTF")
            with open(font, "rb") as f:
                data = f.read()
            with open(os.path.join(ASSETS, "font/digiface.ttf"), "rb") as f:
                embedded = f.read()
            self.assertEqual(data[:4], b"\x00\x01\x00\x00")
            self.assertEqual(len(data), len(embedded) + (-len(embedded) % 4))
            family = subprocess.run(["fc-scan", "--format", "%{family}", font],
                                    capture_output=True, text=True).stdout
            self.assertEqual(family, "Digiface")


if __name__ == "__main__":
    unittest.main(verbosity=2)
