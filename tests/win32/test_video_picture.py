"""The picture of a clip under Wine is the right way up: a red band along the top of the clip
shows at the top of the video window, the blue rest below it."""
import unittest

from test_video_playback import make_media, open_video
from wine_harness import WineDesktop, WinePlayer, wait_transport, wait_until, window_shot


def banded_clip(folder):
    return make_media(folder, "band.avi", "-f", "lavfi", "-i",
                      "color=c=blue:s=320x240:r=25:d=30,drawbox=x=0:y=0:w=iw:h=60:color=red:t=fill",
                      "-c:v", "mpeg4", "-q:v", "2")


def colour_rows(shot):
    """The rows of the window's middle column that are clearly red, and those clearly blue."""
    x = shot.width // 2
    red, blue = [], []
    for y in range(shot.height):
        r, g, b = shot.getpixel((x, y))
        if r > 160 and g < 90 and b < 90:
            red.append(y)
        elif b > 160 and r < 90 and g < 90:
            blue.append(y)
    return red, blue


class VideoPictureTest(unittest.TestCase):
    def test_the_top_of_the_clip_is_at_the_top_of_the_window(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            clip = banded_clip(d.tmp)
            video = open_video(d, wait_transport(d), clip)

            def both_colours():
                red, blue = colour_rows(window_shot(d, video))
                return (red, blue) if len(red) > 20 and len(blue) > 80 else None
            red, blue = wait_until(both_colours, 30, step=0.2, what="the clip's picture")
            # A quarter of the picture is red: at its top, above every blue row.
            self.assertLess(max(red), min(blue), f"red rows {red[0]}..{red[-1]}, blue {blue[0]}..{blue[-1]}")
            self.assertLess(min(red), min(blue))
            self.assertTrue(player.running())


if __name__ == "__main__":
    unittest.main(verbosity=2)
