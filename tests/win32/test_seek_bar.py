"""The seek bar of the Windows build under Wine, as on Linux: a click goes to the second under
the pointer (the system's track bar would page) and a playing film goes on from there, the
keys step from there, and the bar's pixels (back, channel, end ticks, thumb) are those of the
Linux build's bar, before and after a click."""
import os
import unittest

from wine_harness import WineDesktop, WinePlayer, asset, region, wait_transport, wait_until, window_shot

from harness import BINARY, Desktop, Player  # noqa: E402  (the Linux UI tests' own, found by wine_harness)
from test_video_playback import clip, open_file, position  # noqa: E402
from harness import wait_transport as wait_linux_transport  # noqa: E402

BAR = (0, 71, 308, 15)  # the seek bar in the transport window
NINETY_PERCENT = 277    # 90 % along the bar
PLAY_BUTTON = (241, 15, 63, 31)  # in the transport window


def brush(name):
    return set(asset(f"skin/brush-seek-{name}.png").getdata())


# The thumb pattern's own colours, in neither the back nor the channel.
THUMB_ONLY = brush("thumb") - brush("back") - brush("channel")


def thumb_left(d, window):
    """The left column of the thumb in the bar, or None (the end ticks lie below its rows)."""
    return thumb_column(window_shot(d, window))


def thumb_column(shot):
    """thumb_left in a shot of the transport window."""
    bar = region(shot, *BAR)
    columns = [x for x in range(bar.width) for y in range(3, 10) if bar.getpixel((x, y)) in THUMB_ONLY]
    return min(columns) if columns else None


def wait_thumb(d, window, left, what):
    seen = []
    try:
        wait_until(lambda: seen.append(thumb_left(d, window)) or seen[-1] == left, 10, step=0.1, what=what)
    except AssertionError:
        raise AssertionError(f"{what}: the thumb stands at {seen[-1] if seen else None}, not {left}")


def click_bar(d, window, x):
    wx, wy, _, _ = d.geometry(window)
    d.click(wx + BAR[0] + x, wy + BAR[1] + 7)


class SeekBarTest(unittest.TestCase):
    def test_a_click_goes_to_the_second_under_it_and_the_keys_step_from_there(self):
        # A 30-second film: the bar runs 1..30 and its thumb stands at 5 + (second - 1) * 289 / 29.
        # (The system's bar pages by 5 towards the pointer and overshoots it.)
        at = {1: 5, 28: 274, 29: 284, 30: 294}
        with WineDesktop() as d, WinePlayer(d):
            transport = wait_transport(d)
            open_file(d, transport, clip(d.tmp))
            first = position(d, transport)
            wait_until(lambda: position(d, transport) != first, 30, what="the film playing")
            # Paused with the play key (its picture changes once the film stands): playing on
            # from the 28th second, the film would reach its end while the keys step, and the
            # end stops it at 0.
            x, y, _, _ = d.geometry(transport)
            playing = region(window_shot(d, transport), *PLAY_BUTTON).tobytes()
            d.click(x + PLAY_BUTTON[0] + 30, y + PLAY_BUTTON[1] + 15)
            wait_until(lambda: region(window_shot(d, transport), *PLAY_BUTTON).tobytes() != playing,
                       10, what="the play key showing the pause")

            # 90 % along is the 28th second, and the keys step from there (the bar has the
            # keyboard's focus).
            click_bar(d, transport, NINETY_PERCENT)
            wait_thumb(d, transport, at[28], "the thumb at the 28th second")
            for key, second in (("Right", 29), ("Left", 28), ("Home", 1), ("End", 30)):
                d.key(key)
                wait_thumb(d, transport, at[second], f"the thumb at second {second} after {key}")

    def test_a_click_while_playing_goes_on_from_the_second_under_it(self):
        # Far from the end (a click within 2 s of it runs the film out and stops it at 0).
        # With the pointer off the bar, the thumb shows the playing position's second.
        at = {s: 5 + (s - 1) * 289 // 29 for s in range(1, 31)}
        with WineDesktop() as d, WinePlayer(d):
            transport = wait_transport(d)
            open_file(d, transport, clip(d.tmp))
            wait_thumb(d, transport, at[2], "the film playing into its second second")
            click_bar(d, transport, at[15] + 2)
            d.xdotool("mousemove", 0, 0)
            seen = []
            try:
                wait_until(lambda: seen.append(thumb_left(d, transport)) or (seen[-1] or 0) >= at[17],
                           20, step=0.1, what="the thumb going on from the 15th second")
            except AssertionError:
                raise AssertionError(f"the thumb did not go on from the 15th second: {seen[-5:]}")
            after = seen[next(i for i, x in enumerate(seen) if x is not None and x >= at[15]):]
            self.assertTrue(all(x is not None and x >= at[15] for x in after),
                            f"the thumb fell back after the click: {after}")

    def test_the_bar_is_the_linux_builds_bar_pixel_for_pixel(self):
        self.assertTrue(os.path.exists(BINARY), f"the Linux build's player {BINARY} is needed")
        with Desktop() as linux, Player(linux) as _, WineDesktop() as wine, WinePlayer(wine):
            bars = {}
            for name, d, wait in (("linux", linux, wait_linux_transport), ("wine", wine, wait_transport)):
                window = wait(d)
                wait_until(lambda: thumb_left(d, window) == 5, 20, what=f"{name}: the thumb at the start")
                before = region(window_shot(d, window), *BAR)
                click_bar(d, window, NINETY_PERCENT)
                wait_thumb(d, window, 261, f"{name}: the thumb at 90 %")
                bars[name] = (before, region(window_shot(d, window), *BAR))
            for i, moment in enumerate(("at the start", "after the click")):
                linux_bar, wine_bar = bars["linux"][i], bars["wine"][i]
                differing = [(x, y) for y in range(BAR[3]) for x in range(BAR[2])
                             if linux_bar.getpixel((x, y)) != wine_bar.getpixel((x, y))]
                self.assertEqual(differing[:10], [], f"{len(differing)} pixels differ {moment}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
