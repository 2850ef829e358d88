#!/usr/bin/python3
"""Builds Digiface, the LCD-style display font of Minnow Player.

Every glyph is made of segments: straight bars two design pixels thick with pointed
45-degree ends, separated by a thin gap where they meet, the way the cells of a liquid
crystal display are cut. The design grid has 40 font units per design pixel and 1080 units
to the em, so at the 27-pixel size of the position display every straight edge of a digit
falls on a pixel boundary. Ascent is one em, so the top of a line of text drawn at y sits
exactly one em above its baseline at every size.

Usage: /usr/bin/python3 assets/tools/make_font.py [output.ttf]
The output is the same bytes on every run.
"""

import io
import math
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UPM = 1080
UNIT = 40  # font units per design pixel
STROKE = 2  # thickness of a bar, design pixels
HALF = STROKE / 2.0
GAP = 0.5  # distance of a bar's tip from the node it points at
LSB = 1  # left side bearing of most glyphs, design pixels

# Vertical levels of bar centre lines (design pixels above the baseline).
CAP = 18  # height of digits and capitals
BOT = HALF  # bottom bar: 0 .. 2
MID = CAP / 2.0  # middle bar, also the top of the lower case: 8 .. 10
TOP = CAP - HALF  # top bar: 16 .. 18
XMID = (BOT + MID) / 2.0  # cross bar inside the lower case: 4 .. 6
DSC = -6.0  # descender bar: -7 .. -5
XHEIGHT = MID + HALF

ASCENT = UPM  # one em: the digits end 9 design pixels below the top of the line
DESCENT = 360

# Fixed timestamp (2024-01-01 00:00:00 UTC in seconds since 1904) keeps the bytes stable.
TIMESTAMP = 3786825600


class Glyph:
    def __init__(self, width, advance=None):
        self.width = width  # ink width, design pixels
        self.advance = advance if advance is not None else width + 2 * LSB
        self.polys = []
        self.L = HALF
        self.R = width - HALF
        self.C = width / 2.0

    def bar(self, p0, p1, g0=GAP, g1=GAP, flat0=False, flat1=False):
        """A bar from node p0 to node p1. A pointed end stops g short of its node; a flat
        end is cut square exactly at its node."""
        (x0, y0), (x1, y1) = p0, p1
        length = math.hypot(x1 - x0, y1 - y0)
        ux, uy = (x1 - x0) / length, (y1 - y0) / length
        nx, ny = -uy, ux
        pts = []
        if flat0:
            pts += [(x0 - HALF * nx, y0 - HALF * ny), (x0 + HALF * nx, y0 + HALF * ny)]
        else:
            tx, ty = x0 + g0 * ux, y0 + g0 * uy
            pts += [
                (tx + HALF * ux - HALF * nx, ty + HALF * uy - HALF * ny),
                (tx, ty),
                (tx + HALF * ux + HALF * nx, ty + HALF * uy + HALF * ny),
            ]
        if flat1:
            pts += [(x1 + HALF * nx, y1 + HALF * ny), (x1 - HALF * nx, y1 - HALF * ny)]
        else:
            tx, ty = x1 - g1 * ux, y1 - g1 * uy
            pts += [
                (tx - HALF * ux + HALF * nx, ty - HALF * uy + HALF * ny),
                (tx, ty),
                (tx - HALF * ux - HALF * nx, ty - HALF * uy - HALF * ny),
            ]
        self.polys.append(pts)
        return self

    def stroke(self, *nodes, g0=GAP, g1=GAP):
        """One unbroken bar along a polyline, mitred at its bends, pointed at both ends."""
        def unit(a, b):
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            return (b[0] - a[0]) / length, (b[1] - a[1]) / length

        nodes = list(nodes)
        u0 = unit(nodes[0], nodes[1])
        u1 = unit(nodes[-2], nodes[-1])
        start = (nodes[0][0] + g0 * u0[0], nodes[0][1] + g0 * u0[1])
        end = (nodes[-1][0] - g1 * u1[0], nodes[-1][1] - g1 * u1[1])
        # Side points at distance HALF from the centre line; the ends taper over HALF.
        centre = [(start[0] + HALF * u0[0], start[1] + HALF * u0[1])] + nodes[1:-1]
        centre += [(end[0] - HALF * u1[0], end[1] - HALF * u1[1])]
        sides = {1: [], -1: []}
        for i, p in enumerate(centre):
            ua = unit(centre[i - 1], p) if i > 0 else unit(p, centre[i + 1])
            ub = unit(p, centre[i + 1]) if i < len(centre) - 1 else ua
            na, nb = (-ua[1], ua[0]), (-ub[1], ub[0])
            mx, my = na[0] + nb[0], na[1] + nb[1]
            scale = HALF / ((1 + na[0] * nb[0] + na[1] * nb[1]) / 2) / 2
            for side in (1, -1):
                sides[side].append((p[0] + side * mx * scale, p[1] + side * my * scale))
        self.polys.append([start] + sides[1] + [end] + sides[-1][::-1])
        return self

    def path(self, *nodes, **kw):
        """Bars between consecutive nodes, each cut apart at the shared node."""
        for a, b in zip(nodes, nodes[1:]):
            self.bar(a, b, **kw)
        return self

    def box(self, x0, y0, x1, y1):
        self.polys.append([(x0, y0), (x0, y1), (x1, y1), (x1, y0)])
        return self

    def poly(self, *pts):
        self.polys.append(list(pts))
        return self

    def seg7(self, segments, top=TOP, mid=MID, bot=BOT):
        L, R = self.L, self.R
        table = {
            "a": ((L, top), (R, top)),
            "b": ((R, top), (R, mid)),
            "c": ((R, mid), (R, bot)),
            "d": ((L, bot), (R, bot)),
            "e": ((L, bot), (L, mid)),
            "f": ((L, mid), (L, top)),
            "g": ((L, mid), (R, mid)),
        }
        for s in segments:
            self.bar(*table[s])
        return self


def dot(g, x, y):
    """A square dot, one bar thick, its lower-left corner at (x, y)."""
    return g.box(x, y, x + STROKE, y + STROKE)


def build_glyphs():
    G = {}
    # Digits: one advance for all of them so running times stand still. Nine pixels wide
    # with one pixel either side keeps "[0:00:00]" inside the length display in bold.
    for name, segs in [
        ("zero", "abcdef"),
        ("one", "bc"),
        ("two", "abged"),
        ("three", "abgcd"),
        ("four", "fgbc"),
        ("five", "afgcd"),
        ("six", "afgedc"),
        ("seven", "abc"),
        ("eight", "abcdefg"),
        ("nine", "abfgcd"),
    ]:
        G[name] = Glyph(9).seg7(segs)

    def seg(w, segs=""):
        return Glyph(w).seg7(segs)

    # Upper case. Letters with a stroke down the middle are an even number of pixels wide so
    # that stroke sits on whole pixels.
    G["A"] = seg(9, "abcefg")
    # B and D have an unbroken spine and cut corners, which sets them apart from 8 and 0.
    g = seg(9)
    g.bar((g.L, TOP), (g.L, BOT))
    g.bar((g.L, MID), (g.R - 1, MID))
    g.stroke((g.L, TOP), (g.R - 3, TOP), (g.R - 1, TOP - 2), (g.R - 1, MID))
    g.stroke((g.R, MID), (g.R, BOT + 3), (g.R - 3, BOT), (g.L, BOT))
    G["B"] = g
    G["C"] = seg(9, "afed")
    g = seg(9)
    g.bar((g.L, TOP), (g.L, BOT))
    g.stroke((g.L, TOP), (g.R - 3, TOP), (g.R, TOP - 3), (g.R, BOT + 3), (g.R - 3, BOT),
             (g.L, BOT))
    G["D"] = g
    g = seg(9, "afed")
    g.bar((g.L, MID), (g.R - 1, MID))
    G["E"] = g
    g = seg(9, "afe")
    g.bar((g.L, MID), (g.R - 1, MID))
    G["F"] = g
    g = seg(9, "afedc")
    g.bar((5, MID), (g.R, MID), flat0=True)
    G["G"] = g
    G["H"] = seg(9, "fbecg")
    g = Glyph(8)
    g.bar((0, TOP), (8, TOP), flat0=True, flat1=True)
    g.bar((0, BOT), (8, BOT), flat0=True, flat1=True)
    g.box(3, STROKE + 1, 5, CAP - STROKE - 1)
    G["I"] = g
    G["J"] = seg(9, "bcde")
    g = seg(9, "fe")
    g.bar((g.L, MID), (g.C, MID))
    g.bar((g.C, MID), (g.R, TOP))
    g.bar((g.C, MID), (g.R, BOT))
    G["K"] = g
    G["L"] = seg(9, "fed")
    g = seg(14, "fbec")
    g.bar((g.L, TOP), (g.C, MID - 1))
    g.bar((g.R, TOP), (g.C, MID - 1))
    G["M"] = g
    g = seg(10, "fbec")
    g.bar((g.L, TOP), (g.R, BOT))
    G["N"] = g
    G["O"] = seg(9, "abcdef")
    G["P"] = seg(9, "abfge")
    g = seg(9, "abcdef")
    g.bar((g.C + 0.5, BOT + 4), (g.R + 1, BOT - 1.5), flat1=True)
    G["Q"] = g
    g = seg(9, "abfge")
    g.bar((g.C, MID), (g.R, BOT))
    G["R"] = g
    G["S"] = seg(9, "afgcd")
    g = seg(10, "a")
    g.path((g.C, TOP), (g.C, MID), (g.C, BOT))
    G["T"] = g
    G["U"] = seg(9, "bcdef")
    g = seg(10, "fb")
    g.bar((g.L, MID), (g.C, BOT))
    g.bar((g.R, MID), (g.C, BOT))
    G["V"] = g
    g = seg(14, "fbec")
    g.bar((g.L, BOT), (g.C, MID + 1))
    g.bar((g.R, BOT), (g.C, MID + 1))
    G["W"] = g
    g = seg(10)
    g.bar((g.L, TOP), (g.C, MID))
    g.bar((g.R, TOP), (g.C, MID))
    g.bar((g.C, MID), (g.L, BOT))
    g.bar((g.C, MID), (g.R, BOT))
    G["X"] = g
    g = seg(10)
    g.bar((g.L, TOP), (g.C, MID))
    g.bar((g.R, TOP), (g.C, MID))
    g.bar((g.C, MID), (g.C, BOT))
    G["Y"] = g
    g = seg(9, "ad")
    g.bar((g.R, TOP), (g.L, BOT))
    G["Z"] = g

    # Lower case: the x-height is the top of the middle bar.
    g = seg(9, "gcd")
    g.bar((g.L, XMID), (g.R, XMID))
    g.bar((g.L, BOT), (g.L, XMID))
    G["a"] = g
    G["b"] = seg(9, "fedcg")
    G["c"] = seg(8, "ged")
    G["d"] = seg(9, "bcdeg")
    g = seg(9, "ged")
    g.bar((g.L, XMID), (g.R, XMID))
    g.bar((g.R, MID), (g.R, XMID))
    G["e"] = g
    g = Glyph(8)
    g.path((3, BOT), (3, MID), (3, TOP), (g.R + 0.5, TOP))
    g.bar((g.L, MID), (g.R, MID))
    G["f"] = g
    g = seg(9, "gecd")
    g.path((g.R, BOT), (g.R, DSC), (g.L, DSC))
    G["g"] = g
    G["h"] = seg(9, "fegc")
    g = Glyph(2)
    g.bar((1, BOT), (1, MID))
    dot(g, 0, MID + 3)
    G["i"] = g
    g = Glyph(6)
    g.path((g.R, MID), (g.R, BOT), (g.R, DSC), (g.L, DSC))
    dot(g, g.R - 1, MID + 3)
    G["j"] = g
    g = seg(9, "fe")
    g.bar((g.L, XMID), (g.R, MID))
    g.bar((g.L, XMID), (g.R, BOT))
    G["k"] = g
    g = Glyph(2)
    g.path((1, BOT), (1, MID), (1, TOP))
    G["l"] = g
    g = seg(14, "ec")
    g.path((g.L, MID), (g.C, MID), (g.R, MID))
    g.bar((g.C, MID), (g.C, BOT))
    G["m"] = g
    G["n"] = seg(9, "gec")
    G["o"] = seg(9, "gcde")
    g = seg(9, "gecd")
    g.bar((g.L, BOT), (g.L, DSC))
    G["p"] = g
    g = seg(9, "gecd")
    g.bar((g.R, BOT), (g.R, DSC))
    G["q"] = g
    G["r"] = seg(8, "ge")
    g = seg(9)
    g.bar((g.L, MID), (g.R, MID))
    g.bar((g.L, MID), (g.R, BOT))
    g.bar((g.L, BOT), (g.R, BOT))
    G["s"] = g
    g = Glyph(8)
    g.path((g.L, TOP - 2), (g.L, MID), (g.L, BOT), (g.R, BOT))
    g.bar((g.L, MID), (g.R, MID))
    G["t"] = g
    G["u"] = seg(9, "edc")
    g = seg(10)
    g.bar((g.L, MID), (g.C, BOT))
    g.bar((g.R, MID), (g.C, BOT))
    G["v"] = g
    g = seg(14, "ec")
    g.path((g.L, BOT), (g.C, BOT), (g.R, BOT))
    g.bar((g.C, BOT), (g.C, MID))
    G["w"] = g
    g = seg(9)
    g.bar((g.L, MID), (g.R, BOT))
    g.bar((g.R, MID), (g.L, BOT))
    G["x"] = g
    g = seg(9, "ecd")
    g.path((g.R, MID), (g.R, BOT), (g.R, DSC), (g.L, DSC))
    G["y"] = g
    g = seg(9)
    g.bar((g.L, MID), (g.R, MID))
    g.bar((g.R, MID), (g.L, BOT))
    g.bar((g.L, BOT), (g.R, BOT))
    G["z"] = g

    # Punctuation. The colon's dots sit in the middle of the gaps between a digit's bars.
    G["space"] = Glyph(0, advance=6)
    g = Glyph(2)
    dot(g, 0, 4)
    dot(g, 0, 12)
    G["colon"] = g
    g = Glyph(2)
    dot(g, 0, 0)
    G["period"] = g
    g = Glyph(2)
    dot(g, 0, 0)
    g.poly((0, 0), (2, 0), (1, -3), (0, -3))
    G["comma"] = g
    g = Glyph(2)
    dot(g, 0, 12)
    dot(g, 0, 4)
    g.poly((0, 4), (2, 4), (1, 1), (0, 1))
    G["semicolon"] = g
    g = seg(9)
    g.bar((g.L, MID), (g.R, MID))
    G["hyphen"] = g
    g = seg(9)
    g.bar((0, -2), (9, -2), flat0=True, flat1=True)
    G["underscore"] = g
    g = Glyph(2)
    g.bar((1, CAP), (1, CAP - 5), flat0=True, g1=0)
    G["quotesingle"] = g
    g = Glyph(6)
    g.bar((1, CAP), (1, CAP - 5), flat0=True, g1=0)
    g.bar((5, CAP), (5, CAP - 5), flat0=True, g1=0)
    G["quotedbl"] = g
    g = Glyph(2)
    g.bar((1, TOP), (1, 4.5))
    dot(g, 0, 0)
    G["exclam"] = g
    g = seg(10, "ab")
    g.bar((g.C, MID), (g.R, MID))
    g.bar((g.C, MID), (g.C, 4.5), g1=0)
    dot(g, g.C - 1, 0)
    G["question"] = g
    # Brackets keep square corners; parentheses cut theirs at 45 degrees.
    t, cut = STROKE, 3.0
    k = cut + t * math.sqrt(2) - t
    bracket = [(0, 0), (0, CAP), (4, CAP), (4, CAP - t), (t, CAP - t), (t, t), (4, t), (4, 0)]
    paren = [(cut, 0), (5, 0), (5, t), (k, t), (t, k), (t, CAP - k), (k, CAP - t), (5, CAP - t),
             (5, CAP), (cut, CAP), (0, CAP - cut), (0, cut)]
    for name, shape, width, mirror in [
        ("bracketleft", bracket, 4, False), ("bracketright", bracket, 4, True),
        ("parenleft", paren, 5, False), ("parenright", paren, 5, True),
    ]:
        g = Glyph(width)
        g.poly(*[(width - x, y) if mirror else (x, y) for x, y in shape])
        G[name] = g
    g = seg(8)
    g.bar((g.L, BOT), (g.R, TOP))
    G["slash"] = g
    g = Glyph(10)
    g.box(0, MID - 1, 10, MID + 1)
    g.box(4, MID - 5, 6, MID + 5)
    G["plus"] = g
    g = seg(9)
    g.bar((g.L, MID + 3), (g.R, MID + 3), g0=0, g1=0)
    g.bar((g.L, MID - 3), (g.R, MID - 3), g0=0, g1=0)
    G["equal"] = g
    g = Glyph(8)
    g.box(3.25, 8, 4.75, CAP)
    g.poly((0, 15.5), (0.75, 16.5), (8, 11.5), (7.25, 10.5))
    g.poly((0, 11.5), (0.75, 10.5), (8, 15.5), (7.25, 16.5))
    G["asterisk"] = g
    g = seg(9)
    g.bar((g.L, BOT), (g.R, TOP))
    dot(g, 0, 13)
    dot(g, 7, 3)
    G["percent"] = g
    g = seg(11)
    g.path((g.C + 1, TOP), (g.L, TOP), (g.L, MID + 3))
    g.bar((g.C + 1, TOP), (g.C + 1, MID + 3))
    g.bar((g.L, MID + 3), (g.R, BOT))
    g.path((g.C + 1, MID + 3), (g.L, MID - 2), (g.L, BOT), (g.C + 1, BOT))
    g.bar((g.C + 1, BOT), (g.R, MID - 1))
    G["ampersand"] = g

    # The missing-glyph box.
    g = Glyph(9)
    g.box(0, 0, 9, CAP)
    g.poly((2, 2), (7, 2), (7, CAP - 2), (2, CAP - 2))  # counter, wound the other way
    G[".notdef"] = g
    return G


CHARMAP = {
    " ": "space", "!": "exclam", '"': "quotedbl", "%": "percent", "&": "ampersand",
    "'": "quotesingle", "(": "parenleft", ")": "parenright", "*": "asterisk", "+": "plus",
    ",": "comma", "-": "hyphen", ".": "period", "/": "slash", ":": "colon",
    ";": "semicolon", "=": "equal", "?": "question", "[": "bracketleft",
    "]": "bracketright", "_": "underscore", "\u00a0": "space",
}
for _i, _n in enumerate(
    ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
):
    CHARMAP[str(_i)] = _n
for _c in "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz":
    CHARMAP[_c] = _c


def signed_area(pts):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1])) / 2


def offset_polygon(pts, d):
    """Moves every edge of a TrueType-wound outline away from the filled side by d (miter
    joins), as the font engine's synthetic bold does."""
    pts = [p for i, p in enumerate(pts) if p != pts[i - 1]]
    n = len(pts)
    out = []
    for i in range(n):
        p_prev, p, p_next = pts[i - 1], pts[i], pts[(i + 1) % n]
        normals = []
        for a, b in ((p_prev, p), (p, p_next)):
            ex, ey = b[0] - a[0], b[1] - a[1]
            length = math.hypot(ex, ey)
            normals.append((-ey / length, ex / length))  # left of travel: outside the fill
        (ax, ay), (bx, by) = normals
        cos2_half = (1 + ax * bx + ay * by) / 2
        scale = d / max(cos2_half, 0.25) / 2
        out.append((p[0] + (ax + bx) * scale, p[1] + (ay + by) * scale))
    return out


def glyph_outline(g, embolden):
    pen = TTGlyphPen(None)
    for pts in g.polys:
        if embolden:
            # Half the growth on every side, then shifted right and up by that half: the
            # left edge and the baseline stay where they were.
            half = embolden / 2.0
            pts = [(x + half, y + half) for x, y in offset_polygon(pts, half)]
        pts = [(round((x + LSB) * UNIT), round(y * UNIT)) for x, y in pts]
        pen.moveTo(pts[0])
        for p in pts[1:]:
            pen.lineTo(p)
        pen.closePath()
    glyph = pen.glyph()
    return glyph


def orient(G):
    """Outer outlines clockwise; the one counter (in .notdef) counter-clockwise."""
    for name, g in G.items():
        fixed = []
        for i, pts in enumerate(g.polys):
            want_cw = not (name == ".notdef" and i == 1)
            cw = signed_area(pts) < 0
            fixed.append(pts if cw == want_cw else pts[::-1])
        g.polys = fixed


def build_font(embolden=0.0, widen=None, family="Digiface"):
    """The font as bytes. embolden (design pixels) makes every outline that much wider and
    taller, and widen (default: embolden) every advance that much wider, the way a font
    engine's synthetic bold does."""
    widen = embolden if widen is None else widen
    G = build_glyphs()
    orient(G)
    order = [".notdef"] + sorted(n for n in G if n != ".notdef")
    glyphs, metrics = {}, {}
    for name in order:
        outline = glyph_outline(G[name], embolden)
        glyphs[name] = outline
        advance = round((G[name].advance + widen) * UNIT)
        metrics[name] = advance
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({ord(c): n for c, n in CHARMAP.items()})
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    hmtx = {}
    for name in order:
        gl = glyf[name]
        gl.recalcBounds(glyf)
        lsb = gl.xMin if gl.numberOfContours else 0
        hmtx[name] = (metrics[name], lsb)
    fb.setupHorizontalMetrics(hmtx)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    names = {
        "copyright": "Copyright (c) Minnow Works. Drawn for Minnow Player.",
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": "MinnowWorks: %s Regular: 1.000" % family,
        "fullName": "%s Regular" % family,
        "version": "Version 1.000",
        "psName": "%s-Regular" % family,
        "manufacturer": "Minnow Works",
        "description": "LCD-style segment face for the displays of Minnow Player.",
    }
    fb.setupNameTable(names)
    fb.setupOS2(
        version=4,
        usWeightClass=400,
        usWidthClass=5,
        fsType=0,
        fsSelection=0x40 | 0x80,  # REGULAR, USE_TYPO_METRICS
        achVendID="MNNW",
        sTypoAscender=ASCENT,
        sTypoDescender=-DESCENT,
        sTypoLineGap=0,
        usWinAscent=ASCENT,
        usWinDescent=DESCENT,
        sxHeight=int(XHEIGHT * UNIT),
        sCapHeight=CAP * UNIT,
        ulUnicodeRange1=0b11,  # Basic Latin, Latin-1 Supplement
        ulCodePageRange1=1,  # Latin 1
    )
    fb.setupPost(keepGlyphNames=True, isFixedPitch=0)
    head = fb.font["head"]
    head.created = TIMESTAMP
    head.modified = TIMESTAMP
    head.fontRevision = 1.0
    head.macStyle = 0
    buf = io.BytesIO()
    fb.font.recalcTimestamp = False
    fb.save(buf)
    data = buf.getvalue()
    if len(data) % 4:
        data += b"\0" * (4 - len(data) % 4)
    return data


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "font", "digiface.ttf")
    data = build_font()
    assert data[:4] == b"\x00\x01\x00\x00" and len(data) % 4 == 0
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (os.path.normpath(out), len(data)))


if __name__ == "__main__":
    main()
