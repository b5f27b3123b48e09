"""Card faces: the card sheets of the card-bitmap library QVCards.dll.

Usage: card_faces.py <output folder>
  writes CardSheet<id>.bmp for the four card sizes and QVCards.rc, which names them as the BITMAP
  resources 135 (54 x 72), 133 (42 x 56), 132 (27 x 38) and 131 (71 x 96).

Sheet layout: 4 rows x 14 columns of cards; row r, column c (1-based) holds display code r * 16 + c.
Columns 1-13 are the ranks ace to king of the row's suit (rows: spades, hearts, diamonds, clubs);
column 14 holds the big joker (row 1), the small joker (row 2), the back shown for "no card" (row 3)
and the mask shared by every card (row 4: black where a card is, white around its rounded corners).
Every face is black outside the mask, so that it can be laid over the mask with SRCPAINT.

Each sheet is one SVG drawing rendered by rsvg-convert (anti-aliased text and shapes), then cut by
the mask and written as a 24-bit BMP.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from buttons import SUIT_PATHS  # noqa: E402
from imaging import CONVERT, FONT, svg_doc, svg_to_png, write_bmp  # noqa: E402
from palette import GOLD_HI, LACQUER, LACQUER_DARK  # noqa: E402

SHEETS = [(135, 54, 72), (133, 42, 56), (132, 27, 38), (131, 71, 96)]
SUIT_ROWS = ["spade", "heart", "diamond", "club"]
RANKS = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"]

PAPER = "#fffefa"
EDGE = (150, 146, 138)          # the card's outline, and what shows where the drawing leaves the card
RED = "#cc1420"
BLACK = "#16161c"
GOLD = "#e0a82e"
GOLD_DARK = "#9a6a14"
SKIN = "#f8dcb8"
FRAME_PAPER = "#fdf6e3"
SANS = "DejaVu Sans"

# The court figures: robe, robe trim, headgear.
COURT = {
    "J": ("#2f7d4b", GOLD, "#c8332a"),
    "Q": ("#c2406a", GOLD, GOLD),
    "K": ("#2d4f9e", GOLD, GOLD),
}


def ink(suit):
    return RED if suit in ("heart", "diamond") else BLACK


def corner_radius(w):
    return w // 10 if w // 10 > 1 else 2


def on_card(x, y, w, h):
    """Whether pixel (x, y) of a w x h card lies inside its rounded corners (the mask)."""
    r = corner_radius(w)
    cx = r if x < r else (w - 1 - r if x >= w - r else x)
    cy = r if y < r else (h - 1 - r if y >= h - r else y)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def pip(suit, cx, cy, size, flip=False, colour=None):
    """A suit pip of about size pixels centred on (cx, cy); flipped pips stand on their heads."""
    turn = " rotate(180)" if flip else ""
    return ('<path d="%s" fill="%s" transform="translate(%.2f %.2f)%s scale(%.4f) translate(-12 -12)"/>'
            % (SUIT_PATHS[suit], colour or ink(suit), cx, cy, turn, size / 20.0))


class Size:
    """Where the parts of a face lie on a card of w x h."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        big = w >= 54
        self.rank_size = {71: 15, 54: 13, 42: 12, 27: 11}[w]
        self.index_x = {71: 6.5, 54: 6.5, 42: 6, 27: 6}[w]      # centre of the index column
        self.rank_base = {71: 15, 54: 13.5, 42: 12, 27: 10.5}[w]
        self.index_pip = {71: 10, 54: 9, 42: 8, 27: 7}[w]
        self.index_pip_y = {71: 22.5, 54: 20.5, 42: 18.5, 27: 16}[w]
        self.mirror = big                                          # a second index at the bottom right
        self.layouts = big                                         # number cards show their pips
        self.figures = big                                         # court cards show a figure
        self.pip_size = {71: 12.5, 54: 9.5}.get(w, 0)
        self.ten_squeeze = {71: 0.66, 54: 0.7, 42: 0.74, 27: 0.8}[w]


# Pip places of the number cards: (column, row) with columns 0 left, 1 middle, 2 right and rows
# from 0 (top) to 1 (bottom); pips below the middle stand on their heads.
PIP_PLACES = {
    "2": [(1, 0), (1, 1)],
    "3": [(1, 0), (1, 0.5), (1, 1)],
    "4": [(0, 0), (2, 0), (0, 1), (2, 1)],
    "5": [(0, 0), (2, 0), (1, 0.5), (0, 1), (2, 1)],
    "6": [(0, 0), (2, 0), (0, 0.5), (2, 0.5), (0, 1), (2, 1)],
    "7": [(0, 0), (2, 0), (1, 0.25), (0, 0.5), (2, 0.5), (0, 1), (2, 1)],
    "8": [(0, 0), (2, 0), (1, 0.25), (0, 0.5), (2, 0.5), (1, 0.75), (0, 1), (2, 1)],
    "9": [(0, 0), (2, 0), (0, 1 / 3), (2, 1 / 3), (1, 0.5), (0, 2 / 3), (2, 2 / 3), (0, 1), (2, 1)],
    "10": [(0, 0), (2, 0), (1, 1 / 6), (0, 1 / 3), (2, 1 / 3), (0, 2 / 3), (2, 2 / 3), (1, 5 / 6), (0, 1), (2, 1)],
}


def rank_text(s, rank, colour, x, y):
    """The rank of the index, centred on x with its baseline at y; the two figures of "10" are drawn
    narrow and close together to fit the column of the other ranks, which stays narrow enough to read
    where the hand's cards overlap closely."""
    def glyph(text, cx, squeeze):
        return ('<text transform="translate(%.2f %.2f) scale(%.2f 1)" font-family="%s" font-stretch="condensed" '
                'font-weight="bold" font-size="%d" text-anchor="middle" fill="%s">%s</text>'
                % (cx, y, squeeze, SANS, s.rank_size, colour, text))
    if rank != "10":
        return glyph(rank, x, 1.0)
    half = s.rank_size * 0.25 * s.ten_squeeze
    return glyph("1", x - half + 0.7, s.ten_squeeze) + glyph("0", x + half + 1, s.ten_squeeze)


def index(s, rank, suit):
    """The corner index (rank over a pip), top left and, on the larger cards, turned at the bottom
    right."""
    one = rank_text(s, rank, ink(suit), s.index_x, s.rank_base) + pip(suit, s.index_x, s.index_pip_y, s.index_pip)
    out = one
    if s.mirror:
        out += '<g transform="rotate(180 %.1f %.1f)">%s</g>' % (s.w / 2, s.h / 2, one)
    return out


def small_centre_pip(s, suit, cy=None):
    """The one large pip of a small card, kept right of the index column: in rows of small cards
    that overlap, nothing of it shows beside the next card's edge."""
    size = s.w * 0.42
    return pip(suit, s.w - 1.5 - size / 2, cy or s.h * 0.62, size)


def number_face(s, rank, suit):
    if not s.layouts:
        return small_centre_pip(s, suit)
    cols = [s.w * 0.365, s.w * 0.5, s.w * 0.635]
    top, bottom = s.h * 0.2, s.h * 0.8
    out = ""
    for col, row in PIP_PLACES[rank]:
        y = top + (bottom - top) * row
        size = s.pip_size * (0.9 if len(PIP_PLACES[rank]) >= 9 else 1.0)
        out += pip(suit, cols[col], y, size, flip=row > 0.5)
    return out


def ace_face(s, suit):
    if not s.layouts:
        return small_centre_pip(s, suit)
    size = s.w * (0.6 if suit == "spade" else 0.5)
    out = pip(suit, s.w / 2, s.h / 2, size)
    if suit == "spade":   # the ace of spades: a larger pip with a gold heart line
        out += pip(suit, s.w / 2, s.h / 2 - size * 0.04, size * 0.42, colour=GOLD)
        out += pip(suit, s.w / 2, s.h / 2 - size * 0.03, size * 0.3, colour=BLACK)
    return out


def bust(rank, suit):
    """A court figure from the waist up in a 100 x 100 box (head near the top), our own simple
    drawing: robe, face, what the figure holds and the headgear that tells the three apart (a
    knave's feathered cap and staff, a queen's pearl crown, long hair and flower, a king's pointed
    crown, beard and sceptre)."""
    robe, trim, hat = COURT[rank]
    c = ink(suit)
    # the robe over the shoulders, with a trim down the front and across the collar
    out = ('<path d="M4 100 C6 82 20 72 36 68 L64 68 C80 72 94 82 96 100 Z" fill="%s" stroke="%s" '
           'stroke-width="2"/>' % (robe, BLACK))
    out += '<path d="M50 70 V100" stroke="%s" stroke-width="7"/>' % trim
    out += '<path d="M36 69 Q50 80 64 69" fill="none" stroke="%s" stroke-width="5"/>' % trim
    out += pip(suit, 25, 88, 15, colour="#ffffff") + pip(suit, 25, 88, 11, colour=c)
    # what the figure holds, at its right
    if rank == "K":
        out += ('<path d="M80 100 V58" stroke="%s" stroke-width="4"/><circle cx="80" cy="55" r="5" fill="%s" '
                'stroke="%s" stroke-width="1.5"/>' % (GOLD_DARK, GOLD, GOLD_DARK))
    elif rank == "Q":
        out += ('<path d="M80 100 V64" stroke="#2f7d4b" stroke-width="3"/>'
                '<circle cx="80" cy="60" r="6" fill="%s" stroke="%s" stroke-width="1.5"/>'
                '<circle cx="80" cy="60" r="2.2" fill="%s"/>' % ("#e04a7a", "#8a1a3a", GOLD))
    else:
        out += ('<path d="M82 100 V50" stroke="#7a5a2a" stroke-width="3.5"/>'
                '<path d="M82 36 L88 52 L82 48 L76 52 Z" fill="#b8bcc4" stroke="%s" stroke-width="1.5"/>' % BLACK)
    head = ""
    if rank == "Q":   # hair behind the face
        head += '<path d="M30 38 C24 60 26 74 34 80 L66 80 C74 74 76 60 70 38 Z" fill="#7a4a22"/>'
    head += ('<ellipse cx="50" cy="48" rx="17" ry="20" fill="%s" stroke="%s" stroke-width="2"/>'
             '<circle cx="43.5" cy="46" r="2.2" fill="%s"/><circle cx="56.5" cy="46" r="2.2" fill="%s"/>'
             '<path d="M44 58 Q50 62 56 58" fill="none" stroke="%s" stroke-width="2"/>'
             % (SKIN, BLACK, BLACK, BLACK, "#a0302a"))
    if rank == "K":
        head += ('<path d="M34 54 C34 74 43 82 50 82 C57 82 66 74 66 54 C61 62 39 62 34 54 Z" fill="#8a8074" '
                 'stroke="%s" stroke-width="1.5"/>' % BLACK)
        head += ('<path d="M32 32 L29 6 L40 19 L50 2 L60 19 L71 6 L68 32 Z" fill="%s" stroke="%s" '
                 'stroke-width="2" stroke-linejoin="round"/><rect x="32" y="26" width="36" height="8" fill="%s" '
                 'stroke="%s" stroke-width="1.5"/><circle cx="50" cy="30" r="2.8" fill="%s"/>'
                 % (hat, GOLD_DARK, hat, GOLD_DARK, RED))
    elif rank == "Q":
        head += ('<path d="M32 33 C32 20 38 13 50 13 C62 13 68 20 68 33 Z" fill="%s" stroke="%s" '
                 'stroke-width="2"/>' % (hat, GOLD_DARK))
        head += "".join('<circle cx="%d" cy="%d" r="3.6" fill="#ffffff" stroke="%s" stroke-width="1.2"/>'
                        % (x, y, GOLD_DARK) for x, y in ((35, 20), (50, 10), (65, 20)))
        head += '<circle cx="50" cy="25" r="3" fill="%s"/>' % RED
    else:
        head += ('<path d="M60 22 C66 8 74 4 80 2 C78 10 72 18 64 26 Z" fill="#2f9d4b" stroke="%s" '
                 'stroke-width="1.5"/>'
                 '<path d="M31 35 C31 18 41 11 51 11 C63 11 70 19 70 35 Z" fill="%s" stroke="%s" stroke-width="2"/>'
                 '<rect x="29" y="30" width="43" height="7" rx="2" fill="%s" stroke="%s" stroke-width="1.2"/>'
                 % (BLACK, hat, BLACK, GOLD, GOLD_DARK))
    return out + head


def court_face(s, rank, suit):
    robe = COURT[rank][0]
    if not s.figures:
        # Small cards: the court's letter large in its robe colour, over a pip of the suit.
        cx = s.w - 1.5 - s.w * 0.21
        return (small_centre_pip(s, suit, s.h * 0.74) +
                '<text x="%.1f" y="%.1f" font-family="%s" font-weight="bold" font-size="%d" text-anchor="middle" '
                'fill="%s">%s</text>' % (cx, s.h * 0.52, SANS, int(s.w * 0.42), robe, rank))
    x0, x1 = s.w * 0.23, s.w * 0.77
    y0, y1 = s.h * 0.085, s.h * 0.915
    fw, fh = x1 - x0, y1 - y0
    scale = fw / 100.0
    half = ('<g transform="translate(%.2f %.2f) scale(%.4f %.4f)">%s</g>'
            % (x0, y0 + 1, scale, (fh / 2 - 1) / 100.0, bust(rank, suit)))
    clip = '<clipPath id="f%s%s%d"><rect x="%.2f" y="%.2f" width="%.2f" height="%.2f"/></clipPath>' % (
        rank, suit, s.w, x0, y0, fw, fh)
    return ('<defs>%s</defs><rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" fill="%s"/>'
            '<g clip-path="url(#f%s%s%d)">%s<g transform="rotate(180 %.2f %.2f)">%s</g></g>'
            '<path d="M%.2f %.2f L%.2f %.2f" stroke="%s" stroke-width="1"/>'
            '<rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" fill="none" stroke="%s" stroke-width="1"/>'
            % (clip, x0, y0, fw, fh, FRAME_PAPER, rank, suit, s.w, half, s.w / 2, s.h / 2, half,
               x0, s.h / 2, x1, s.h / 2, GOLD_DARK, x0 + 0.5, y0 + 0.5, fw - 1, fh - 1, ink(suit)))


def jester(colours):
    """A jester's head with a three-pointed belled cap in a 100 x 100 box."""
    cap1, cap2, cap3, bells, face = colours
    return ('<path d="M28 52 C20 30 8 24 2 26 C14 12 30 18 40 36 Z" fill="%s" stroke="%s" stroke-width="2"/>'
            '<path d="M72 52 C80 30 92 24 98 26 C86 12 70 18 60 36 Z" fill="%s" stroke="%s" stroke-width="2"/>'
            '<path d="M34 50 C36 24 44 10 50 2 C56 10 64 24 66 50 Z" fill="%s" stroke="%s" stroke-width="2"/>'
            '<circle cx="3" cy="27" r="5" fill="%s" stroke="%s" stroke-width="1.5"/>'
            '<circle cx="97" cy="27" r="5" fill="%s" stroke="%s" stroke-width="1.5"/>'
            '<circle cx="50" cy="4" r="5" fill="%s" stroke="%s" stroke-width="1.5"/>'
            '<path d="M24 52 Q50 42 76 52 L72 58 Q50 50 28 58 Z" fill="%s" stroke="%s" stroke-width="1.5"/>'
            '<ellipse cx="50" cy="72" rx="20" ry="20" fill="%s" stroke="%s" stroke-width="2"/>'
            '<circle cx="43" cy="68" r="2.4" fill="%s"/><circle cx="57" cy="68" r="2.4" fill="%s"/>'
            '<path d="M39 78 Q50 88 61 78" fill="none" stroke="%s" stroke-width="2.2"/>'
            % (cap1, BLACK, cap2, BLACK, cap3, BLACK, bells, BLACK, bells, BLACK, bells, BLACK,
               bells, BLACK, face, BLACK, BLACK, BLACK, BLACK))


def joker_face(s, big):
    colour = RED if big else BLACK
    colours = ((RED, "#2d4f9e", "#2f9d4b", GOLD, SKIN) if big
               else ("#3a3a40", "#9a9aa0", "#5a5a62", "#d8d8dc", "#f2f2f2"))
    out = ""
    if s.w >= 54:
        # "JOKER" down the index column, the jester in the middle and the name below him.
        step = s.rank_size * 0.78
        size = int(s.rank_size * 0.8)
        for i, letter in enumerate("JOKER"):
            out += ('<text x="%.1f" y="%.1f" font-family="%s" font-weight="bold" font-size="%d" text-anchor="middle" '
                    'fill="%s">%s</text>' % (s.index_x, s.rank_base - 2 + i * step, SANS, size, colour, letter))
        box = s.w * 0.62
        out += '<g transform="translate(%.2f %.2f) scale(%.4f)">%s</g>' % (
            s.w * 0.6 - box / 2, s.h * 0.2, box / 100.0, jester(colours))
        out += ('<text x="%.1f" y="%.1f" font-family="WenQuanYi Micro Hei" font-weight="bold" font-size="%d" '
                'text-anchor="middle" fill="%s">%s</text>'
                % (s.w * 0.6, s.h * 0.92, int(s.w * 0.22), colour, "大王" if big else "小王"))
    else:
        # Small cards: "王" as the index, the jester below it.
        out += ('<text x="%.1f" y="%.1f" font-family="WenQuanYi Micro Hei" font-weight="bold" font-size="%d" '
                'text-anchor="middle" fill="%s">王</text>' % (s.index_x + 0.5, s.rank_base, s.rank_size, colour))
        box = min(s.w * 0.72, s.w - 13.0)      # right of the part that shows in overlapping rows
        out += '<g transform="translate(%.2f %.2f) scale(%.4f)">%s</g>' % (
            s.w - 1.5 - box, s.h * 0.58 - box / 2, box / 100.0, jester(colours))
    return out


def back_face(s):
    """The back, in the lacquer and gold of the room's own card backs: a red field with a fine
    lattice inside a gold line, and the game's mark in a gold ring."""
    m = max(2.5, s.w * 0.07)
    pid = "lat%d" % s.w
    step = max(4, s.w // 9)
    defs = ('<pattern id="%s" width="%d" height="%d" patternUnits="userSpaceOnUse">'
            '<rect width="%d" height="%d" fill="%s"/>'
            '<path d="M0 0 L%d %d M%d 0 L0 %d" stroke="%s" stroke-width="1" opacity="0.55"/></pattern>'
            % (pid, step, step, step, step, LACQUER, step, step, step, step, LACQUER_DARK))
    rx = max(1.5, corner_radius(s.w) - m / 2)
    r = s.w * 0.2
    out = ('<defs>%s</defs><rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" rx="%.1f" fill="url(#%s)" '
           'stroke="%s" stroke-width="1"/>'
           '<circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
           % (defs, m, m, s.w - 2 * m, s.h - 2 * m, rx, pid, GOLD, s.w / 2, s.h / 2, r, LACQUER_DARK, GOLD,
              max(1.0, s.w / 40)))
    if s.w >= 42:
        out += ('<text x="%.2f" y="%.2f" font-family="%s" font-weight="bold" font-size="%d" '
                'text-anchor="middle" fill="%s">圈</text>' % (s.w / 2, s.h / 2 + r * 0.42, FONT, int(r * 1.25), GOLD_HI))
    return out


def card_svg(s, row, col):
    """One card's drawing in its own coordinates (0, 0)-(w, h), or "" for the mask cell."""
    w, h = s.w, s.h
    body = ('<rect x="0.5" y="0.5" width="%d" height="%d" rx="%d" fill="%s" stroke="rgb%s" stroke-width="1"/>'
            % (w - 1, h - 1, corner_radius(w), PAPER, str(EDGE)))
    if col < 13:
        suit, rank = SUIT_ROWS[row], RANKS[col]
        if rank == "A":
            face = ace_face(s, suit)
        elif rank in COURT:
            face = court_face(s, rank, suit)
        else:
            face = number_face(s, rank, suit)
        return body + face + index(s, rank, suit)
    if row in (0, 1):
        return body + joker_face(s, big=row == 0)
    if row == 2:
        return body + back_face(s)
    return ""


def read_rgba(png, width, height):
    raw = subprocess.run([CONVERT, png, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    if len(raw) != width * height * 4:
        raise RuntimeError("read_rgba: got %d bytes for %dx%d" % (len(raw), width, height))
    return raw


def sheet_rgb(w, h, rgba):
    """The sheet's pixels (RGB, top-down): each face laid over the edge colour inside the mask and
    black outside it; the mask cell black on the card and white around it."""
    width, height = 14 * w, 4 * h
    inside = [[on_card(x, y, w, h) for x in range(w)] for y in range(h)]
    out = bytearray(width * height * 3)
    er, eg, eb = EDGE
    for y in range(height):
        cy = y % h
        mask_row = y >= 3 * h
        for x in range(width):
            cx = x % w
            o = (y * width + x) * 3
            if mask_row and x >= 13 * w:
                v = 0 if inside[cy][cx] else 255
                out[o:o + 3] = bytes((v, v, v))
            elif inside[cy][cx]:
                i = (y * width + x) * 4
                r, g, b, a = rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]
                out[o] = (r * a + er * (255 - a)) // 255
                out[o + 1] = (g * a + eg * (255 - a)) // 255
                out[o + 2] = (b * a + eb * (255 - a)) // 255
    return out


def build_sheet(out_dir, nid, w, h):
    s = Size(w, h)
    cells = "".join('<g transform="translate(%d %d)">%s</g>' % (col * w, row * h, card_svg(s, row, col))
                    for row in range(4) for col in range(14))
    png = os.path.join(out_dir, "tmp", "CardSheet%d.png" % nid)
    svg_to_png(svg_doc(14 * w, 4 * h, cells), 14 * w, 4 * h, png)
    rgb = sheet_rgb(w, h, read_rgba(png, 14 * w, 4 * h))
    write_bmp(os.path.join(out_dir, "CardSheet%d.bmp" % nid), 14 * w, 4 * h, rgb)


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    out_dir = argv[1]
    os.makedirs(os.path.join(out_dir, "tmp"), exist_ok=True)
    for nid, w, h in SHEETS:
        build_sheet(out_dir, nid, w, h)
    with open(os.path.join(out_dir, "QVCards.rc"), "w", encoding="ascii") as f:
        f.write("// Made by assets/gen/card_faces.py: the card sheets of the card-bitmap library.\n")
        for nid, _, _ in SHEETS:
            f.write('%d BITMAP "CardSheet%d.bmp"\n' % (nid, nid))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
