#!/usr/bin/python3
"""Draws every skin picture of Minnow Player, the brushes and the icon.

All art is drawn at 1:1 with explicit pixel operations: bevels, keys and symbols are laid
down pixel by pixel, and the few curved shapes (the minnow, bubbles) get their edge shades
from the exact coverage of each pixel. Text on the face is rendered with the display font
made by make_font.py and DejaVu Sans, at the sizes and offsets the player itself uses.

Usage: /usr/bin/python3 assets/tools/make_skin.py
Run make_font.py first. The same files come out byte for byte on every run.
"""

import io
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, ".."))
SKIN = os.path.join(ASSETS, "skin")
FONT = os.path.join(ASSETS, "font", "digiface.ttf")
SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

sys.path.insert(0, HERE)
import make_font  # noqa: E402  (the bold preview of the display font)

# --- palette ---------------------------------------------------------------------------

LCD_BACK = (181, 204, 255)
LCD_SHADOW = (144, 174, 226)
BLACK = (0, 0, 0)

PANEL = (56, 138, 166)  # the window body
PANEL_DARK = (33, 112, 142)  # seek-bar plate, shaded bands
DEEP = (19, 70, 91)  # grooves, wells
OUTLINE = (11, 44, 58)  # outer outline of keys
SHADE = (40, 116, 144)  # bevel shade on the body
LIGHT = (104, 180, 204)  # bevel light on the body
HILITE = (160, 214, 228)  # brightest edge
GROOVE_GREY = (169, 188, 195)
VIDEO_TEAL = (57, 139, 167)

SYMBOL_DARK = (14, 38, 50)
SYMBOL_GREY = (104, 118, 126)
SYMBOL_TEAL_BRIGHT = (46, 176, 204)  # symbols of sunk keys
SYMBOL_LIGHT_BLUE = (156, 214, 255)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighter(c, t):
    return mix(c, (255, 255, 255), t)


def darker(c, t):
    return mix(c, (0, 0, 0), t)


# --- canvas ----------------------------------------------------------------------------


class Canvas:
    """An RGB picture with inclusive-rectangle drawing helpers."""

    def __init__(self, w, h, fill=(0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGB", (w, h), fill)
        self.px = self.img.load()

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[x, y] = tuple(c)

    def get(self, x, y):
        return self.px[x, y]

    def blend(self, x, y, c, alpha):
        if 0 <= x < self.w and 0 <= y < self.h and alpha > 0:
            self.px[x, y] = mix(self.px[x, y], c, min(alpha, 1.0))

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(y0, 0), min(y1, self.h - 1) + 1):
            for x in range(max(x0, 0), min(x1, self.w - 1) + 1):
                self.px[x, y] = tuple(c)

    def hline(self, x0, x1, y, c):
        self.rect(x0, y, x1, y, c)

    def vline(self, x, y0, y1, c):
        self.rect(x, y0, x, y1, c)

    def frame(self, x0, y0, x1, y1, top_left, bottom_right):
        """A one-pixel bevel: top and left edges in one colour, bottom and right in another."""
        self.hline(x0, x1, y0, top_left)
        self.vline(x0, y0, y1, top_left)
        self.hline(x0, x1, y1, bottom_right)
        self.vline(x1, y0, y1, bottom_right)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        for y in range(y0, y1 + 1):
            t = (y - y0) / max(y1 - y0, 1)
            self.hline(x0, x1, y, mix(top, bottom, t))

    def mask(self, x, y, rows, c, shadow=None, shadow_offset=(1, 1)):
        """Draws a pixel mask ('#' set); an optional shadow colour goes one pixel to the
        lower right wherever the mask itself does not cover it."""
        cells = [(cx, cy) for cy, row in enumerate(rows) for cx, ch in enumerate(row) if ch == "#"]
        if shadow is not None:
            own = set(cells)
            dx, dy = shadow_offset
            for cx, cy in cells:
                if (cx + dx, cy + dy) not in own:
                    self.put(x + cx + dx, y + cy + dy, shadow)
        for cx, cy in cells:
            self.put(x + cx, y + cy, c)

    def paste(self, other, x, y):
        self.img.paste(other.img, (x, y))
        self.px = self.img.load()

    def fill_shape(self, inside, c, x0=0, y0=0, x1=None, y1=None, samples=6):
        """Paints colour c (or c(x, y) at the pixel centre) over the pixels a shape covers,
        each pixel shaded by the share of it the shape covers (inside(x, y) tested on a
        samples x samples grid)."""
        x1 = self.w - 1 if x1 is None else x1
        y1 = self.h - 1 if y1 is None else y1
        for py in range(max(y0, 0), min(y1, self.h - 1) + 1):
            for px in range(max(x0, 0), min(x1, self.w - 1) + 1):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples):
                            hits += 1
                if hits:
                    colour = c(px + 0.5, py + 0.5) if callable(c) else c
                    self.blend(px, py, colour, hits / (samples * samples))


def save_png(img, path):
    """PNG without ancillary chunks: IHDR, IDAT, IEND only, so the bytes depend on the
    pixels alone."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    buf = io.BytesIO()
    img.save(buf, format="PNG", compress_level=9)
    data = buf.getvalue()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, kept = 8, [data[:8]]
    while pos < len(data):
        length = int.from_bytes(data[pos : pos + 4], "big")
        kind = data[pos + 4 : pos + 8]
        chunk = data[pos : pos + 12 + length]
        if kind in (b"IHDR", b"IDAT", b"IEND"):
            kept.append(chunk)
        pos += 12 + length
    with open(path, "wb") as f:
        f.write(b"".join(kept))


# --- symbols (pixel masks, '#' set) ----------------------------------------------------

PLAY = [
    "#......",
    "##.....",
    "###....",
    "####...",
    "#####..",
    "######.",
    "#######",
    "######.",
    "#####..",
    "####...",
    "###....",
    "##.....",
    "#......",
]
PAUSE = ["###...###"] * 13
STOP = ["#######"] * 7
EJECT = [
    "....#....",
    "...###...",
    "..#####..",
    ".#######.",
    "#########",
    ".........",
    "#########",
    "#########",
]
TOOLS = [  # a screwdriver crossing an open-ended wrench
    ".......##..",
    ".#.....#...",
    "..#....#..#",
    "...#...####",
    "....#.##...",
    ".....##....",
    "....####...",
    "...##.###..",
    "..##...###.",
    ".##.....###",
    "##.......##",
]
PLUS = [
    "...#...",
    "...#...",
    "...#...",
    "#######",
    "...#...",
    "...#...",
    "...#...",
]
MINUS = ["#######"]
SPEAKER_WAVES = [
    "...#......",
    "...#....#.",
    "..##..#..#",
    "####...#.#",
    "####...#.#",
    "####...#.#",
    "..##..#..#",
    "...#....#.",
    "...#......",
]
SPEAKER = [row[:4] + "......" for row in SPEAKER_WAVES]
DOWN_ONTO_BAR = [
    "#######",
    ".#####.",
    "..###..",
    "...#...",
    ".......",
    "#######",
    "#######",
]
LOW_BAR = [".......", ".......", ".......", ".......", ".......", "#######", "#######"]
CROSS = [
    "##...##",
    "###.###",
    ".#####.",
    "..###..",
    ".#####.",
    "###.###",
    "##...##",
]


def mask_size(rows):
    return len(rows[0]), len(rows)


# --- keys ------------------------------------------------------------------------------

# Face colours (top, bottom) of each kind of key in its three looks.
KEY_FACES = {
    "play": {
        "normal": ((176, 196, 210), (124, 150, 168)),
        "hover": ((236, 244, 248), (198, 216, 226)),
        "pressed": ((70, 92, 106), (92, 116, 130)),
    },
    "small": {
        "normal": ((190, 198, 202), (140, 151, 157)),
        "hover": ((240, 244, 246), (206, 215, 220)),
        "pressed": ((72, 86, 94), (96, 110, 118)),
    },
    "teal": {
        "normal": ((58, 142, 170), (30, 100, 126)),
        "hover": ((178, 222, 234), (132, 194, 214)),
        "pressed": ((22, 82, 104), (36, 106, 132)),
    },
}


def draw_key(w, h, kind, look, background=PANEL):
    """A key filling a w x h picture: dark outline with softened corners, a one-pixel
    bevel (raised, or sunk for the pressed look) and a shaded face."""
    top, bottom = KEY_FACES[kind][look]
    c = Canvas(w, h, background)
    c.vgradient(1, 1, w - 2, h - 2, top, bottom)
    if look == "pressed":
        # Sunk: the light falls on the lower right inner edges, the upper left is in shade.
        c.hline(1, w - 2, 1, darker(top, 0.45))
        c.vline(1, 1, h - 2, darker(top, 0.45))
        c.hline(2, w - 2, 2, darker(top, 0.22))
        c.vline(2, 2, h - 2, darker(top, 0.22))
        c.hline(2, w - 2, h - 2, lighter(bottom, 0.25))
        c.vline(w - 2, 2, h - 2, lighter(bottom, 0.25))
    else:
        c.hline(1, w - 2, 1, lighter(top, 0.55))
        c.vline(1, 1, h - 2, lighter(top, 0.4))
        c.hline(2, w - 3, 2, lighter(top, 0.2))
        c.hline(1, w - 2, h - 2, darker(bottom, 0.22))
        c.vline(w - 2, 1, h - 2, darker(bottom, 0.22))
    c.frame(0, 0, w - 1, h - 1, OUTLINE, OUTLINE)
    for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        c.put(x, y, mix(background, OUTLINE, 0.45))
    for x, y in ((1, 1), (w - 2, 1), (1, h - 2), (w - 2, h - 2)):
        c.put(x, y, mix(c.get(x, y), OUTLINE, 0.35))
    return c


def key_symbol(c, rows, look, colours, centre=None, nudge=(0, 0)):
    """Puts a symbol in the middle of a key; pressed keys show it one pixel right and down.
    colours: {look: (symbol, shadow or None)}."""
    sw, sh = mask_size(rows)
    cx, cy = centre if centre else (c.w / 2.0, c.h / 2.0)
    x = int(math.floor(cx - sw / 2.0)) + nudge[0]
    y = int(math.floor(cy - sh / 2.0)) + nudge[1]
    if look == "pressed":
        x, y = x + 1, y + 1
    colour, shadow = colours[look]
    c.mask(x, y, rows, colour, shadow)
    return c


def engraved(kind):
    """Symbol colours on a grey key: dark and engraved when normal, grey on the pale hover
    face, teal when pressed."""
    normal_bottom = KEY_FACES[kind]["normal"][1]
    return {
        "normal": (SYMBOL_DARK, lighter(normal_bottom, 0.45)),
        "hover": (SYMBOL_GREY, None),
        "pressed": (SYMBOL_TEAL_BRIGHT, darker(KEY_FACES[kind]["pressed"][1], 0.35)),
    }


def play_key(look, symbol, colour):
    c = draw_key(63, 31, "play", look)
    key_symbol(c, symbol, look, colour, centre=(32.0, 15.5))
    return c


def small_key(look, symbol):
    c = draw_key(21, 21, "small", look)
    key_symbol(c, symbol, look, engraved("small"), centre=(10.5, 10.5))
    return c


def teal_key(w, h, look, symbol, nudge=(0, 0)):
    c = draw_key(w, h, "teal", look)
    colours = {
        "normal": ((226, 244, 250), (16, 64, 84)),
        "pressed": ((186, 226, 238), (12, 56, 74)),
        "hover": ((16, 78, 100), None),
    }
    key_symbol(c, symbol, look, colours, nudge=nudge)
    return c


# --- title strip -------------------------------------------------------------------------

def strip_colour(y):
    """The title strip's colour on face row y. It is the body colour: the close button
    also sits on the video window's frame, which is painted in nearly the same teal."""
    return PANEL


def strip_button(symbol, look, sunk_colour=None):
    """A 9 x 9 title-strip button at face row 4: the bare symbol on the strip."""
    c = Canvas(9, 9)
    for y in range(9):
        c.hline(0, 8, y, strip_colour(4 + y))
    if look == "normal":
        c.mask(1, 1, symbol, SYMBOL_DARK, lighter(PANEL, 0.42))
    elif look == "hover":
        c.mask(1, 1, symbol, (238, 250, 252), darker(PANEL, 0.45))
    else:
        c.mask(2, 2, symbol, sunk_colour or (118, 226, 246), darker(PANEL, 0.35), (-1, -1))
    return c


# --- volume meter ----------------------------------------------------------------------

# Thirteen segments from the bottom up: thin orange lines, then wider amber, cream and
# pale-yellow segments, and a bright yellow one at the top.
METER_HEIGHTS = [1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5]
METER_COLOURS = [
    (226, 104, 28), (236, 118, 32), (246, 134, 38),
    (252, 160, 46), (255, 178, 56), (255, 194, 72),
    (255, 214, 138), (255, 224, 158), (255, 232, 176),
    (255, 240, 168), (255, 245, 158), (255, 249, 146),
    (255, 255, 64),
]
METER_WELL = (15, 56, 74)
METER_OFF = (32, 100, 124)


def meter(lit):
    c = Canvas(11, 51, METER_WELL)
    c.frame(0, 0, 10, 50, darker(METER_WELL, 0.35), darker(METER_WELL, 0.2))
    bottom = 48
    for i, height in enumerate(METER_HEIGHTS):
        top = bottom - height + 1
        if i < lit:
            base = METER_COLOURS[i]
            c.rect(2, top, 8, bottom, base)
            c.vline(2, top, bottom, darker(base, 0.12))
            c.vline(8, top, bottom, darker(base, 0.18))
            if height > 1:
                c.hline(3, 7, top, lighter(base, 0.45))
            if height > 2:
                c.hline(2, 8, bottom, darker(base, 0.2))
        else:
            c.rect(2, top, 8, bottom, METER_OFF)
            if height > 1:
                c.hline(2, 8, top, lighter(METER_OFF, 0.12))
        bottom = top - 2
    return c


# --- seek bar brushes ------------------------------------------------------------------

THUMB_ROWS = [
    (126, 138, 144),
    (238, 242, 244),
    (214, 220, 223),
    (202, 209, 213),
    (190, 198, 202),
    (178, 187, 192),
    (166, 176, 182),
]
SEEK_CHANNEL = (19, 70, 91)


def seek_thumb_brush():
    c = Canvas(3, 7)
    for y, colour in enumerate(THUMB_ROWS):
        c.hline(0, 2, y, colour)
    return c


def seek_channel_brush():
    return Canvas(2, 2, SEEK_CHANNEL)


def seek_back_brush():
    c = Canvas(308, 15, PANEL_DARK)
    c.vline(0, 0, 14, LIGHT)
    c.vline(307, 0, 14, OUTLINE)
    c.hline(0, 307, 14, OUTLINE)
    c.rect(4, 1, 303, 11, SEEK_CHANNEL)
    c.frame(4, 1, 303, 11, GROOVE_GREY, GROOVE_GREY)
    return c


def seek_bar_at_start():
    """The seek bar as its control paints it at position 0: back, channel, end ticks and
    the thumb, each brush tiled from the top-left corner of what it fills."""
    c = seek_back_brush()
    c.rect(6, 5, 301, 7, SEEK_CHANNEL)
    for x in (9, 298):
        c.put(x, 12, THUMB_ROWS[0])
        c.put(x, 13, THUMB_ROWS[1])
    for y, colour in enumerate(THUMB_ROWS):
        c.hline(5, 13, 3 + y, colour)
    return c


# --- LCD text --------------------------------------------------------------------------


def digiface(size, bold=False):
    if bold:
        # The toolkit's synthetic bold grows each outline by size/24 pixels to the right and
        # upwards and widens each advance by one whole pixel; the font is rebuilt the same
        # way so the face shows what the length display will show.
        pixel = make_font.UPM / (size * make_font.UNIT)  # design pixels per screen pixel
        data = make_font.build_font(embolden=size / 24.0 * pixel, widen=pixel)
        return ImageFont.truetype(io.BytesIO(data), size)
    return ImageFont.truetype(FONT, size)


def toolkit_ascent_shift(font, path):
    """How far the toolkit's line top lies below the one this renderer uses: the toolkit
    rounds the ascent to the nearest pixel where this renderer rounds it up."""
    from fontTools.ttLib import TTFont

    tt = TTFont(path, lazy=True)
    exact = tt["hhea"].ascent * font.size / tt["head"].unitsPerEm
    return int(math.floor(exact + 0.5)) - font.getmetrics()[0]


def lcd_picture(w, h, text, font, shadow_at, text_at, shift=0):
    """A display picture drawn the way the player draws one: LCD back, the text in the
    shadow colour, then in black one pixel up and to the left."""
    c = Canvas(w, h, LCD_BACK)
    d = ImageDraw.Draw(c.img)
    d.text((shadow_at[0], shadow_at[1] + shift), text, font=font, fill=LCD_SHADOW)
    d.text((text_at[0], text_at[1] + shift), text, font=font, fill=BLACK)
    c.px = c.img.load()
    return c


# --- the minnow --------------------------------------------------------------------------

FISH_BACK = (26, 100, 128)
FISH_FLANK = (62, 156, 184)
FISH_BELLY = (190, 230, 238)
FISH_FIN = (44, 138, 166)
FISH_STRIPE = (20, 82, 108)
FISH_LINE = (12, 50, 68)


class Minnow:
    """The mascot: a little teal minnow facing right, about 40 units from tail to snout,
    its body centred on (0, 0). Every test takes a point in those units."""

    A = 17.0  # half the body length
    H = 9.0  # half the body height at its thickest

    def half_height(self, X):
        u = X / self.A
        if abs(u) >= 1:
            return 0.0
        # Blunt at the head, tapering to the tail.
        return self.H * (1 - u * u) ** 0.5 * (0.72 + 0.28 * (u + 1) / 2) ** 1.0

    def body(self, X, Y):
        return abs(Y - self.centre_line(X)) < self.half_height(X)

    def centre_line(self, X):
        return 0.6 * math.sin(X / 9.0)

    @staticmethod
    def _in_polygon(X, Y, pts):
        inside = False
        for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
            if (y0 > Y) != (y1 > Y) and X < x0 + (Y - y0) * (x1 - x0) / (y1 - y0):
                inside = not inside
        return inside

    TAIL = [(-13.5, -3.2), (-23.5, -10.5), (-21.0, -2.0), (-20.0, 0.0), (-21.0, 2.0),
            (-23.5, 10.5), (-13.5, 3.2)]
    DORSAL = [(-7.5, -5.5), (-5.5, -14.0), (-1.0, -12.2), (3.5, -7.0)]
    PECTORAL = [(3.0, 3.6), (-4.5, 9.8), (-1.0, 5.0)]
    ANAL = [(-10.0, 4.0), (-13.0, 9.0), (-7.0, 5.8)]

    def fins(self, X, Y):
        return any(self._in_polygon(X, Y, p) for p in (self.TAIL, self.DORSAL, self.ANAL))

    def pectoral(self, X, Y):
        return self._in_polygon(X, Y, self.PECTORAL)

    def whole(self, X, Y):
        return self.body(X, Y) or self.fins(X, Y)

    def outline(self, X, Y, r=1.0):
        if self.whole(X, Y):
            return True
        for k in range(8):
            a = k * math.pi / 4
            if self.whole(X + r * math.cos(a), Y + r * math.sin(a)):
                return True
        return False

    def body_colour(self, X, Y):
        h = self.half_height(X) or 1.0
        v = (Y - self.centre_line(X)) / h
        if v < 0.05:
            colour = mix(FISH_BACK, FISH_FLANK, min(max((v + 0.9) / 0.95, 0), 1))
        else:
            colour = mix(FISH_FLANK, FISH_BELLY, min((v - 0.05) / 0.6, 1))
        # The dark stripe along the side, from the tail to behind the gills.
        if -14 < X < 6 and abs(v - 0.02) < 0.17:
            colour = mix(colour, FISH_STRIPE, 0.6)
        return colour

    EYE = (10.2, -2.0)

    def draw(self, c, ox, oy, scale=1.0, bounds=None):
        x0, y0, x1, y1 = bounds or (0, 0, c.w - 1, c.h - 1)

        def at(test):
            return lambda x, y: test((x - ox) / scale, (y - oy) / scale)

        def colour(fn):
            return lambda x, y: fn((x - ox) / scale, (y - oy) / scale)

        box = (x0, y0, x1, y1)
        c.fill_shape(at(lambda X, Y: self.outline(X, Y, 1.0 / scale)), FISH_LINE, *box)
        c.fill_shape(at(self.fins), colour(self.fin_colour), *box)
        c.fill_shape(at(self.body), colour(self.body_colour), *box)
        c.fill_shape(at(self.gill), darker(FISH_FLANK, 0.35), *box)
        c.fill_shape(at(self.pectoral), colour(lambda X, Y: lighter(FISH_FIN, 0.25)), *box)
        c.fill_shape(at(lambda X, Y: self.pectoral_edge(X, Y, 0.9 / scale)), FISH_LINE, *box)
        ex, ey = self.EYE
        c.fill_shape(at(lambda X, Y: math.hypot(X - ex, Y - ey) < 3.1), FISH_LINE, *box)
        c.fill_shape(at(lambda X, Y: math.hypot(X - ex, Y - ey) < 2.3), (250, 253, 253), *box)
        c.fill_shape(at(lambda X, Y: math.hypot(X - ex - 0.6, Y - ey) < 1.35), (8, 18, 26),
                     *box)
        c.fill_shape(at(lambda X, Y: math.hypot(X - ex - 0.1, Y - ey + 0.8) < 0.55),
                     (255, 255, 255), *box)
        c.fill_shape(at(self.mouth), FISH_LINE, *box)

    def fin_colour(self, X, Y):
        # Faint rays across the tail and the fins.
        ray = (math.atan2(Y, X + 13) * 7) % 1.0 < 0.35 if X < -13 else (X * 0.7) % 1.0 < 0.3
        return mix(FISH_FIN, FISH_BACK, 0.45) if ray else FISH_FIN

    def gill(self, X, Y):
        d = math.hypot((X - 2.0) / 1.0, (Y - 0.5) / 1.25)
        return 5.6 < d < 6.5 and X > 6.0 and abs(Y) < 6.0

    def pectoral_edge(self, X, Y, r):
        if self.pectoral(X, Y):
            return False
        around = ((X + r * math.cos(k * math.pi / 4), Y + r * math.sin(k * math.pi / 4))
                  for k in range(8))
        return self.body(X, Y) and any(self.pectoral(x, y) for x, y in around)

    def mouth(self, X, Y):
        return 14.2 < X < 16.4 and abs(Y - 2.3 - 0.25 * (X - 14.2)) < 0.45


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 < 1


def bubble(c, cx, cy, r, back, k=1.0):
    """k: the scale of the picture against 64 units (the ring's width and the glint's)."""
    ring = lambda x, y: r - 0.95 * k < math.hypot(x - cx, y - cy) < r
    inner = lambda x, y: math.hypot(x - cx, y - cy) < r - 0.95 * k
    box = (int(cx - r - 1), int(cy - r - 1), int(cx + r + 1), int(cy + r + 1))
    c.fill_shape(inner, lighter(back, 0.25), *box)
    c.fill_shape(ring, (246, 250, 255), *box)
    c.fill_shape(lambda x, y: math.hypot(x - cx + r * 0.38, y - cy + r * 0.38) < 0.55 * k,
                 (255, 255, 255), *box)


def mascot_scene():
    """The mascot part of the LCD: 56 x 50 pixels."""
    c = Canvas(56, 50, LCD_BACK)
    # Sand and pebbles along the bottom, weed at the left, in the panel's own blues.
    sand = lambda x, y: y > 46.5 + 1.2 * math.sin(x * 0.35)
    c.fill_shape(sand, mix(LCD_BACK, LCD_SHADOW, 0.7), 0, 40, 55, 49)
    for cx, cy, rx, ry in ((9, 47.5, 2.6, 1.6), (40, 48.0, 3.0, 1.7), (47, 47.2, 1.8, 1.2)):
        c.fill_shape(ellipse(cx, cy, rx, ry), darker(LCD_SHADOW, 0.12), 0, 40, 55, 49)
    for base, height, phase in ((4.0, 20.0, 0.0), (7.5, 13.0, 1.7), (51.0, 15.0, 0.8)):
        def weed(x, y, base=base, height=height, phase=phase):
            top = 49 - height
            if y < top or y > 49:
                return False
            t = (49 - y) / height
            centre = base + 1.6 * math.sin(y * 0.55 + phase) * t
            return abs(x - centre) < 1.05 * (1 - 0.55 * t)
        c.fill_shape(weed, mix(LCD_SHADOW, PANEL, 0.45), 0, 20, 55, 49)
    Minnow().draw(c, 27.5, 24.5, 1.0)
    bubble(c, 48.5, 15.0, 2.6, LCD_BACK)
    bubble(c, 45.0, 7.5, 1.9, LCD_BACK)
    bubble(c, 50.5, 2.8, 1.4, LCD_BACK)
    return c


# --- the face ----------------------------------------------------------------------------

FISH_EMBLEM = [
    ".....####...",
    "#..#######..",
    "##.######.#.",
    "###########.",
    "##.########.",
    "#..#######..",
    ".....###....",
]

BANNER_TEXT = "Minnow Player"


def banner(c):
    """The product name in the middle of the title strip, a small fish before it, and
    engraved ridges running out to both sides."""
    font = ImageFont.truetype(SANS_BOLD, 11)
    width = int(round(font.getlength(BANNER_TEXT)))
    emblem_w = len(FISH_EMBLEM[0])
    total = emblem_w + 5 + width
    left = 138 - total // 2
    text_x = left + emblem_w + 5
    pale, shade = (236, 248, 250), darker(PANEL, 0.5)
    c.mask(left, 4, FISH_EMBLEM, pale, shade)
    d = ImageDraw.Draw(c.img)
    d.text((text_x + 1, 1), BANNER_TEXT, font=font, fill=shade)
    d.text((text_x, 0), BANNER_TEXT, font=font, fill=pale)
    c.px = c.img.load()
    for x0, x1 in ((8, left - 8), (text_x + width + 8, 268)):
        for y in (5, 9):
            c.hline(x0, x1, y, darker(strip_colour(y), 0.32))
            c.hline(x0 + 1, x1 + 1, y + 1, lighter(strip_colour(y + 1), 0.3))
    return left, text_x + width


def face(p):
    """SkinImage 20: the whole TransportWindow, carrying every control's normal look at the
    control's place."""
    c = Canvas(308, 86, PANEL)
    for y in range(15):
        c.hline(0, 307, y, strip_colour(y))
    banner(c)
    # Outer edges of the body; the seek bar below brings its own.
    c.hline(0, 307, 0, HILITE)
    c.vline(0, 0, 70, HILITE)
    c.vline(307, 1, 70, OUTLINE)
    c.hline(1, 307, 70, darker(PANEL, 0.3))
    c.hline(1, 306, 69, SHADE)

    # Wells for the meter and the LCD, sunk into the body.
    c.frame(22, 15, 34, 67, SHADE, LIGHT)
    c.frame(39, 15, 238, 68, SHADE, LIGHT)
    c.frame(40, 16, 237, 67, OUTLINE, HILITE)
    c.rect(41, 17, 236, 66, LCD_BACK)
    c.vline(180, 17, 66, PANEL)

    # The idle LCD: zero position, zero length, no title.
    c.paste(position_picture("0:00:00"), 44, 27)
    c.paste(length_picture("[0:00:00]"), 120, 36)
    c.paste(title_picture("No file played"), 45, 53)
    c.paste(mascot_scene(), 181, 17)

    for number, x, y in [
        (26, 4, 15), (29, 4, 33), (32, 4, 53), (48, 23, 16),
        (7, 241, 15), (14, 241, 47), (11, 262, 47), (17, 283, 47),
        (52, 275, 4), (49, 285, 4), (55, 295, 4),
    ]:
        c.paste(p[number], x, y)
    c.paste(seek_bar_at_start(), 0, 71)
    return c


def position_picture(text):
    return lcd_picture(75, 22, text, digiface(27), (1, -5), (0, -6))


def length_picture(text):
    return lcd_picture(56, 13, text, digiface(15, bold=True), (0, -3), (-1, -4))


def title_picture(text):
    # The player asks for Tahoma, which fontconfig answers with DejaVu Sans.
    font = ImageFont.truetype(SANS, 11)
    return lcd_picture(132, 14, text, font, (1, 1), (0, 0), toolkit_ascent_shift(font, SANS))


# --- icon --------------------------------------------------------------------------------


def icon(size=64):
    """size x size (drawn in 64 units): the minnow on a rounded tile of water, transparent
    outside the tile."""
    k = size / 64.0

    def tile(inset):
        r = 12.0 - inset
        lo, hi = inset + r, 64 - inset - r

        def inside(x, y):
            x, y = x / k, y / k
            dx = max(lo - x, 0, x - hi)
            dy = max(lo - y, 0, y - hi)
            return dx * dx + dy * dy < r * r

        return inside

    c = Canvas(size, size, OUTLINE)
    alpha = Canvas(size, size, (0, 0, 0))
    alpha.fill_shape(tile(0), (255, 255, 255))
    water = Canvas(size, size)
    water.vgradient(0, 0, size - 1, size - 1, (160, 214, 236), (28, 100, 128))
    c.fill_shape(tile(1.0), lambda x, y: water.get(int(x), int(y)))
    # A light rim that fades out down the sides.
    c.fill_shape(lambda x, y: tile(1.0)(x, y) and not tile(2.0)(x, y) and y / k < 40,
                 lambda x, y: mix((222, 244, 250), water.get(int(x), int(y)), y / k / 40.0))
    sand = lambda x, y: tile(1.0)(x, y) and y / k > 54 + 1.5 * math.sin(x / k * 0.3)
    c.fill_shape(sand, (92, 150, 172), 0, int(44 * k), size - 1, size - 1)
    # Larger tiles test only around the fish: the same pixels, in far less time.
    fish_box = None if size == 64 else (int(10 * k), int(18 * k), int(60 * k), int(48 * k))
    Minnow().draw(c, 34.5 * k, 33.0 * k, 1.2 * k, fish_box)
    bubble(c, 55.0 * k, 16.0 * k, 3.0 * k, (116, 186, 214), k)
    bubble(c, 50.0 * k, 7.5 * k, 2.2 * k, (136, 200, 228), k)
    out = c.img.convert("RGBA")
    out.putalpha(alpha.img.convert("L"))
    return out


# The sizes of the icon in the desktop's icon theme: 64 is the one drawn at its own units,
# 128 and 256 are drawn at their size, the small ones are cut down from 256.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def icons():
    drawn = {64: icon(64), 128: icon(128), 256: icon(256)}
    for size in ICON_SIZES:
        if size not in drawn:
            drawn[size] = drawn[256].resize((size, size), Image.LANCZOS)
    return drawn


# --- catalogue ---------------------------------------------------------------------------


def catalogue():
    """Every stored picture by number, with its file name."""
    sunk_shade = darker(KEY_FACES["play"]["pressed"][0], 0.4)
    play = {
        "normal": (SYMBOL_DARK, lighter(KEY_FACES["play"]["normal"][1], 0.45)),
        "hover": (SYMBOL_GREY, None),
        "pressed": (SYMBOL_LIGHT_BLUE, sunk_shade),  # playing: the triangle lit
    }
    paused = {"pressed": (SYMBOL_TEAL_BRIGHT, sunk_shade)}
    p, names = {}, {}

    def add(number, name, canvas):
        p[number] = canvas
        names[number] = "%02d-%s.png" % (number, name)

    add(6, "play-hover", play_key("hover", PLAY, play))
    add(7, "play-normal", play_key("normal", PLAY, play))
    add(8, "pause-sunk", play_key("pressed", PAUSE, paused))
    add(9, "pause-hover", play_key("hover", PAUSE, play))
    add(10, "play-sunk", play_key("pressed", PLAY, play))
    for first, name, symbol in ((11, "stop", STOP), (14, "open", EJECT), (17, "about", TOOLS)):
        add(first, name + "-normal", small_key("normal", symbol))
        add(first + 1, name + "-hover", small_key("hover", symbol))
        add(first + 2, name + "-pressed", small_key("pressed", symbol))
    add(21, "video-back", Canvas(1, 1, VIDEO_TEAL))
    add(23, "title-display", Canvas(132, 14, LCD_BACK))
    add(24, "length-display", Canvas(46, 13, LCD_BACK))
    add(25, "position-display", Canvas(82, 22, LCD_BACK))
    add(26, "volume-up-normal", teal_key(15, 15, "normal", PLUS))
    add(27, "volume-up-pressed", teal_key(15, 15, "pressed", PLUS))
    add(28, "volume-up-hover", teal_key(15, 15, "hover", PLUS))
    add(29, "mute-audible", teal_key(15, 17, "normal", SPEAKER_WAVES))
    add(30, "mute-hover", teal_key(15, 17, "hover", SPEAKER_WAVES))
    add(31, "mute-muted", teal_key(15, 17, "normal", SPEAKER))
    add(32, "volume-down-normal", teal_key(15, 15, "normal", MINUS))
    add(33, "volume-down-pressed", teal_key(15, 15, "pressed", MINUS))
    add(34, "volume-down-hover", teal_key(15, 15, "hover", MINUS))
    for lit in range(14):
        add(35 + lit, "meter-%02d" % lit, meter(lit))
    for first, name, symbol in ((49, "down-arrow", DOWN_ONTO_BAR), (52, "minimize", LOW_BAR),
                                (55, "close", CROSS)):
        sunk = (128, 160, 168) if name == "minimize" else None
        add(first, name + "-normal", strip_button(symbol, "normal"))
        add(first + 1, name + "-pressed", strip_button(symbol, "pressed", sunk))
        add(first + 2, name + "-hover", strip_button(symbol, "hover"))
    add(20, "face", face(p))
    return p, names


def main():
    pictures, names = catalogue()
    written = set()
    for number in sorted(pictures):
        img = pictures[number].img
        if 35 <= number <= 45:
            img = img.convert("RGBA")  # stored with an alpha channel, fully opaque
        save_png(img, os.path.join(SKIN, names[number]))
        written.add(names[number])
    for name, canvas in (("brush-seek-thumb.png", seek_thumb_brush()),
                         ("brush-seek-channel.png", seek_channel_brush()),
                         ("brush-seek-back.png", seek_back_brush())):
        save_png(canvas.img, os.path.join(SKIN, name))
        written.add(name)
    # Anything else in the folder is left over from an earlier catalogue: the build would
    # embed it, so it goes.
    for name in sorted(os.listdir(SKIN)):
        if name.endswith(".png") and name not in written:
            os.remove(os.path.join(SKIN, name))
    for size, picture in icons().items():
        if size == 64:
            save_png(picture, os.path.join(ASSETS, "minnow.png"))
        else:
            save_png(picture, os.path.join(ASSETS, "icons", "minnow-%d.png" % size))
    print("wrote %d skin pictures, 3 brushes and the icon" % len(pictures))


if __name__ == "__main__":
    main()
