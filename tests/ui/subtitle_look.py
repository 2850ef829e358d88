"""What a subtitle looks like on the screen, for the tests of both builds: light letters with
a dark outline in the lower half of the picture, and nothing light in its upper half."""
import os
import time

from harness import wait_until

CUE = "1\n00:00:01,000 --> 00:00:03,000\nHello there, film\n"
BACKGROUND = "0x204060"  # a dark picture: light pixels on it can only be the subtitle's


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def subtitle_pixels(shot, box):
    """Light pixels inside the box, and dark ones (an outline) beside them, split by the
    picture's upper and lower halves."""
    left, top, right, bottom = box
    found = {"light_low": 0, "light_high": 0, "dark_beside": 0}
    pixels = shot.load()
    reach = max(3, (bottom - top) // 60)  # the outline grows with the letters
    beside = [(dx * k, dy * k) for k in range(1, reach + 1)
              for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1))]
    for y in range(top, bottom):
        for x in range(left, right):
            if min(pixels[x, y]) < 200:
                continue
            found["light_low" if y >= (top + bottom) // 2 else "light_high"] += 1
            if any(left <= x + dx < right and top <= y + dy < bottom and max(pixels[x + dx, y + dy]) < 40
                   for dx, dy in beside):
                found["dark_beside"] += 1
    return found


def picture_box(d, video):
    """The picture inside the video window, on the screen: all of the window in full screen,
    else inside the painted frame (4 pixels at the sides and the bottom, 15 at the top)."""
    x, y, w, h = d.geometry(video)
    screen = tuple(int(n) for n in d.xdotool("getdisplaygeometry").split())
    if (x, y, w, h) == (0, 0, *screen):
        # The lower half only: the desktop's menus may open at the top. Its upper half, the
        # picture's third quarter, must still show nothing light.
        return (x, y + h // 2, x + w, y + h)
    return (x + 4, y + 15, x + w - 4, y + h - 4)


def shows_subtitle(d, video):
    """A subtitle is over the video window's picture now."""
    found = subtitle_pixels(d.screenshot(), picture_box(d, video))
    return found["light_low"] > 40 and found["dark_beside"] > 10 and found["light_high"] == 0


def shown_at_its_times_and_after_seek_and_move(d, transport, video, length, timeout):
    """The cue of CUE shows and goes; paused past it, a seek back to second 2 shows it on the
    still picture; moved, the window shows it over its picture."""
    wait_until(lambda: shows_subtitle(d, video), timeout, what="the cue at its start")
    wait_until(lambda: not shows_subtitle(d, video), timeout, what="the cue gone at its end")
    d.xdotool("windowactivate", "--sync", transport, check=False)
    d.key("space")
    assert not shows_subtitle(d, video), "a cue after its end"
    seek_bar_click(d, transport, 2, length)
    wait_until(lambda: shows_subtitle(d, video), timeout, what="the cue after a seek while paused")
    d.xdotool("windowmove", "--sync", video, 40, 60, check=False)
    wait_until(lambda: d.geometry(video)[:2] == (40, 60), timeout, what="the moved window")
    wait_until(lambda: shows_subtitle(d, video), timeout, what="the cue in the moved window")


def never_within(predicate, seconds):
    """Watches for that long: true when the predicate never held."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return False
    return True


def seek_bar_click(d, transport, second, length):
    """Clicks the seek bar where it means the given second of a medium of `length` seconds
    (the bar runs from second 1 to the last; the thumb's middle marks the value)."""
    x, y, _, _ = d.geometry(transport)
    travel = 308 - 10 - 9
    d.click(x + 9 + (second - 1) * travel // (length - 1), y + 77)
