"""The card room that the table view paints (theme\\ and theme\\respic\\): wall, window, door, red
lanterns, hanging chillies and corn, a bonsai, a wooden table on the ground, the card tray, the
right-hand panel, the card sheets, the turn clock and the daily-task digits. Room pieces are alpha
pictures (colours in the left half, alpha in the right half); the rest use the key colour green."""

import os

from imaging import FONT, png_to_alpha_pair, png_to_jpg, png_to_keyed_bmp, svg_doc, svg_to_png
from palette import (CREAM, GOLD, GOLD_DARK, GOLD_HI, INK, JADE, LACQUER, LACQUER_DARK, LACQUER_HI, WALL,
                     WALL_DARK, WOOD, WOOD_DARK, WOOD_HI)
import card_faces

GREEN = "#00ff00"


def _png(tmp, name, w, h, body, defs=""):
    png = os.path.join(tmp, name + ".png")
    svg_to_png(svg_doc(w, h, body, defs), w, h, png)
    return png


def _alpha(tmp, out, name, w, h, body, defs=""):
    png_to_alpha_pair(_png(tmp, name, w, h, body, defs), os.path.join(out, name))


def _keyed(tmp, out, name, w, h, body, defs=""):
    png_to_keyed_bmp(_png(tmp, name, w, h, body, defs), os.path.join(out, name), key=GREEN)


def _lg(name, stops, x2="0", y2="1"):
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (o, c, (' stop-opacity="%s"' % a) if a is not None else "")
                for o, c, a in stops)
    return '<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s">%s</linearGradient>' % (name, x2, y2, s)


# ---- Room pieces

def wall(tmp, out):
    # A plastered wall tile of 256 x 430 with faint brick joints, a wooden rail and a panelled dado;
    # the floor shows below it.
    joints = "".join('<path d="M0 %d H256" stroke="%s" stroke-width="1" opacity="0.25"/>' % (y, WALL_DARK)
                     for y in range(40, 350, 40))
    joints += "".join('<path d="M%d %d V%d" stroke="%s" stroke-width="1" opacity="0.2"/>'
                      % ((x + (64 if (y // 40) % 2 else 0)) % 256, y, min(y + 40, 350), WALL_DARK)
                      for y in range(0, 350, 40) for x in (0, 128))
    panels = "".join('<rect x="%d" y="368" width="108" height="50" rx="3" fill="none" stroke="%s" stroke-width="2" '
                     'opacity="0.6"/>' % (x, WOOD_DARK) for x in (10, 138))
    body = ('<rect width="256" height="350" fill="url(#w)"/>%s'
            '<rect y="350" width="256" height="80" fill="url(#d)"/>%s'
            '<rect y="346" width="256" height="8" fill="%s"/><rect y="346" width="256" height="2" fill="%s"/>'
            '<rect y="424" width="256" height="6" fill="%s"/>'
            % (joints, panels, WOOD, WOOD_HI, WOOD_DARK))
    defs = (_lg("w", [(0, "#efdfbd", None), (1, WALL, None)]) +
            _lg("d", [(0, "#8a4e2a", None), (1, "#6b3a1f", None)]))
    _alpha(tmp, out, "Wall.bmp", 256, 430, body, defs)


def ground(tmp, out):
    # Floor boards, a tile of 256 x 720 (tall enough to reach behind the wall on every window).
    boards = "".join('<path d="M0 %d H256" stroke="%s" stroke-width="2" opacity="0.45"/>' % (y, WOOD_DARK)
                     for y in range(36, 720, 48))
    seams = "".join('<path d="M%d %d V%d" stroke="%s" stroke-width="1.5" opacity="0.4"/>'
                    % ((37 * i * 7) % 256, 36 + 48 * i, 84 + 48 * i, WOOD_DARK) for i in range(14))
    body = '<rect width="256" height="720" fill="url(#f)"/>%s%s' % (boards, seams)
    defs = _lg("f", [(0, "#6a3a1f", None), (0.6, "#7e4728", None), (1, "#5a2f17", None)])
    _alpha(tmp, out, "Ground.bmp", 256, 720, body, defs)


def ground_shadow(tmp, out):
    # The floor darkening toward the bottom edge.
    body = '<rect width="1600" height="80" fill="url(#s)"/>'
    defs = _lg("s", [(0, "#000000", 0), (1, "#000000", 0.4)])
    _alpha(tmp, out, "GroundShadow.bmp", 1600, 80, body, defs)


def shadow(tmp, out):
    # The ceiling's shade over the top of the wall.
    body = '<rect width="1600" height="90" fill="url(#s)"/>'
    defs = _lg("s", [(0, "#2a1408", 0.55), (1, "#2a1408", 0)])
    _alpha(tmp, out, "Shadow.bmp", 1600, 90, body, defs)


def window(tmp, out):
    # A round lattice window (a moon window) with a red frame: 240 x 180.
    lattice = "".join('<path d="M%d 20V160" stroke="%s" stroke-width="3"/>' % (x, WOOD) for x in (80, 120, 160))
    lattice += "".join('<path d="M40 %dH200" stroke="%s" stroke-width="3"/>' % (y, WOOD) for y in (55, 90, 125))
    body = ('<defs><clipPath id="c"><circle cx="120" cy="90" r="72"/></clipPath></defs>'
            '<circle cx="120" cy="90" r="86" fill="%s"/><circle cx="120" cy="90" r="80" fill="%s"/>'
            '<g clip-path="url(#c)"><rect x="40" y="10" width="160" height="160" fill="url(#sky)"/>'
            '<path d="M40 150 Q90 110 130 135 T200 120 V170 H40Z" fill="#7aa37a" opacity="0.8"/>%s</g>'
            '<circle cx="120" cy="90" r="72" fill="none" stroke="%s" stroke-width="4"/>'
            '<circle cx="120" cy="90" r="83" fill="none" stroke="%s" stroke-width="2"/>'
            % (WOOD_DARK, LACQUER, lattice, WOOD_DARK, GOLD))
    defs = _lg("sky", [(0, "#bfdcef", None), (1, "#f3ead0", None)])
    # Drawn at four fifths: 192 x 144.
    _alpha(tmp, out, "Window.bmp", 192, 144, '<g transform="scale(0.8)">%s</g>' % body, defs)


def door(tmp, out):
    # A double door of red lacquer with gold studs and a couplet: 150 x 300.
    studs = "".join('<circle cx="%d" cy="%d" r="3" fill="%s"/>' % (x, y, GOLD) for x in (30, 50, 100, 120)
                    for y in (60, 100, 140, 180, 220))
    body = ('<rect x="0" y="0" width="150" height="300" fill="%s"/><rect x="8" y="10" width="134" height="290" '
            'fill="url(#d)"/><path d="M75 10V300" stroke="%s" stroke-width="2"/>%s'
            '<circle cx="66" cy="160" r="6" fill="none" stroke="%s" stroke-width="2.5"/>'
            '<circle cx="84" cy="160" r="6" fill="none" stroke="%s" stroke-width="2.5"/>'
            '<rect x="0" y="0" width="150" height="12" fill="%s"/>'
            '<rect x="45" y="20" width="60" height="30" rx="3" fill="%s" stroke="%s"/>'
            '<text x="75" y="42" font-family="%s" font-size="18" font-weight="bold" text-anchor="middle" '
            'fill="%s">福</text>'
            % (WOOD_DARK, WOOD_DARK, studs, GOLD, GOLD, WOOD, LACQUER, GOLD, FONT, GOLD_HI))
    defs = _lg("d", [(0, LACQUER_HI, None), (1, LACQUER_DARK, None)], x2="1", y2="0")
    _alpha(tmp, out, "Door.bmp", 150, 300, body, defs)


def chilli(tmp, out):
    # A string of red chillies hanging from a nail: 56 x 200.
    pods = ""
    for i in range(9):
        y = 28 + i * 18
        x = 28 + (8 if i % 2 else -8)
        rot = 25 if i % 2 else -25
        pods += ('<g transform="translate(%d %d) rotate(%d)"><path d="M0 0 C6 4 7 18 1 30 C-1 20 -6 8 0 0Z" '
                 'fill="url(#c)" stroke="%s" stroke-width="0.8"/><path d="M-1 -2 L2 -6 L4 -2Z" fill="%s"/></g>'
                 % (x, y, rot, LACQUER_DARK, JADE))
    body = ('<path d="M28 4 V190" stroke="%s" stroke-width="2"/><circle cx="28" cy="4" r="3.5" fill="%s"/>%s'
            '<path d="M22 190 L28 198 L34 190" stroke="%s" stroke-width="2" fill="none"/>'
            % ("#caa46a", "#8a8a8a", pods, "#caa46a"))
    defs = _lg("c", [(0, "#e63b2e", None), (1, "#8f1410", None)], x2="1", y2="0")
    _alpha(tmp, out, "Chilli.bmp", 56, 200, body, defs)


def corn(tmp, out):
    # Three dried cobs hanging by their husks: 80 x 190.
    cobs = ""
    for i, (x, rot) in enumerate(((22, -10), (40, 0), (58, 10))):
        kernels = "".join('<circle cx="%d" cy="%d" r="2.6" fill="%s"/>' % (cx, cy, "#f0b330" if (cx + cy) % 3 else
                                                                            "#d9901a")
                          for cy in range(70, 170, 6) for cx in (-5, 0, 5))
        cobs += ('<g transform="translate(%d 0) rotate(%d %d 40)"><path d="M0 40 C-14 50 -12 70 -8 80 L0 60 L8 80 '
                 'C12 70 14 50 0 40Z" fill="#d8c38a" stroke="#a58a4a"/><ellipse cx="0" cy="118" rx="10" ry="52" '
                 'fill="#e4a52a"/>%s</g>' % (x, rot, x, kernels))
    body = ('<path d="M40 2 V42" stroke="#caa46a" stroke-width="3"/><path d="M22 42 Q40 30 58 42" stroke="#caa46a" '
            'stroke-width="3" fill="none"/>%s' % cobs)
    _alpha(tmp, out, "Corn.bmp", 80, 190, body)


def bonsai(tmp, out):
    # A pine bonsai in a glazed pot: 150 x 170.
    foliage = "".join('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s"/>' % (x, y, rx, ry, c)
                      for x, y, rx, ry, c in ((48, 52, 34, 16, "#2f6b46"), (104, 40, 30, 14, "#2f6b46"),
                                              (80, 24, 26, 13, "#3a7d52"), (58, 46, 22, 10, "#44905f"),
                                              (108, 34, 18, 8, "#44905f")))
    body = ('<path d="M74 120 C70 96 86 86 80 64 C76 52 92 44 100 40 M80 70 C66 62 56 60 48 54" stroke="#5a3a22" '
            'stroke-width="9" fill="none" stroke-linecap="round"/>%s'
            '<path d="M20 118 H130 L120 160 H30Z" fill="url(#p)" stroke="%s" stroke-width="2"/>'
            '<rect x="14" y="112" width="122" height="10" rx="4" fill="%s" stroke="%s"/>'
            '<path d="M45 140 H105" stroke="%s" stroke-width="1.5" opacity="0.7"/>'
            % (foliage, "#1c3a5a", "#2f5f8a", "#1c3a5a", GOLD))
    defs = _lg("p", [(0, "#3f79aa", None), (1, "#1f4a72", None)])
    _alpha(tmp, out, "Bonsai.bmp", 150, 170, body, defs)


def table(tmp, out, name, w, h):
    # A wooden square table seen from the players' side, with a felt centre where the tricks fall.
    inset = 26
    body = ('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#000000" opacity="0.3"/>'
            '<rect x="6" y="6" width="%d" height="%d" rx="24" fill="url(#t)" stroke="%s" stroke-width="3"/>'
            '<rect x="14" y="14" width="%d" height="%d" rx="18" fill="none" stroke="%s" stroke-width="1.5" '
            'opacity="0.8"/>'
            '<rect x="%d" y="%d" width="%d" height="%d" rx="14" fill="url(#felt)" stroke="%s" stroke-width="2"/>'
            % (w / 2, h - 8, w / 2 - 10, 8, w - 12, h - 20, WOOD_DARK, w - 28, h - 36, GOLD_DARK,
               inset + 6, inset + 6, w - 2 * inset - 12, h - 2 * inset - 20, WOOD_DARK))
    grain = "".join('<path d="M20 %d Q%d %d %d %d" stroke="%s" stroke-width="1" fill="none" opacity="0.25"/>'
                    % (y, w / 2, y + 6, w - 20, y, WOOD_DARK) for y in range(18, h - 20, 11))
    defs = (_lg("t", [(0, "#a8673a", None), (1, "#6e3b1c", None)]) +
            _lg("felt", [(0, "#2f6e4e", None), (1, "#1f5038", None)]))
    _alpha(tmp, out, name, w, h, grain + body, defs)


def card_tray(tmp, out):
    # The tray under the own hand: a wooden frame around green felt, with a lip at the back and an
    # edge at the front; left end, repeated centre, right end (130 high).
    h = 130
    defs = (_lg("r", [(0, "#8a5030", None), (1, "#5a2f17", None)]) +
            _lg("felt", [(0, "#1d4a34", None), (0.15, "#2a6146", None), (1, "#24573e", None)]))
    centre = ('<rect y="12" width="40" height="%d" fill="url(#r)"/>'
              '<rect y="12" width="40" height="2" fill="%s"/>'
              '<rect y="24" width="40" height="%d" fill="url(#felt)"/>'
              '<rect y="%d" width="40" height="2" fill="%s"/><rect y="%d" width="40" height="3" fill="%s"/>'
              % (h - 12, GOLD, h - 42, h - 18, GOLD_DARK, h - 3, WOOD_DARK))
    _alpha(tmp, out, "CardCenter.bmp", 40, h, centre, defs)
    left = ('<path d="M30 12 H14 Q0 12 0 26 V%d H30Z" fill="url(#r)"/>'
            '<path d="M30 13 H14 Q1 13 1 26" stroke="%s" stroke-width="2" fill="none"/>'
            '<path d="M30 24 H22 Q12 24 12 34 V%d H30Z" fill="url(#felt)"/>'
            '<rect x="12" y="%d" width="18" height="2" fill="%s"/>'
            % (h, GOLD, h - 18, h - 18, GOLD_DARK))
    _alpha(tmp, out, "CardLeft.bmp", 30, h, left, defs)
    right = ('<path d="M0 12 H16 Q30 12 30 26 V%d H0Z" fill="url(#r)"/>'
             '<path d="M0 13 H16 Q29 13 29 26" stroke="%s" stroke-width="2" fill="none"/>'
             '<path d="M0 24 H8 Q18 24 18 34 V%d H0Z" fill="url(#felt)"/>'
             '<rect x="0" y="%d" width="18" height="2" fill="%s"/>'
             % (h, GOLD, h - 18, h - 18, GOLD_DARK))
    _alpha(tmp, out, "CardRight.bmp", 30, h, right, defs)


def right_panel(tmp, out):
    # The right-hand panel: a lacquered board with a gold frame, 210 wide.
    w = 210
    defs = _lg("b", [(0, "#4c2418", None), (1, "#4c2418", None)])
    top = ('<rect x="2" y="12" width="%d" height="168" rx="12" fill="url(#b)" stroke="%s" stroke-width="2"/>'
           '<rect x="60" y="0" width="90" height="26" rx="6" fill="%s" stroke="%s" stroke-width="1.5"/>'
           '<text x="105" y="19" font-family="%s" font-size="14" font-weight="bold" text-anchor="middle" '
           'fill="%s">牌局信息</text>' % (w - 4, GOLD, LACQUER, GOLD, FONT, GOLD_HI))
    _alpha(tmp, out, "RightTop.bmp", w, 182, top, defs)
    centre = ('<rect x="2" y="0" width="%d" height="40" fill="url(#b)"/><rect x="2" y="0" width="2" height="40" '
              'fill="%s"/><rect x="%d" y="0" width="2" height="40" fill="%s"/>' % (w - 4, GOLD, w - 4, GOLD))
    _alpha(tmp, out, "RightCenter.bmp", w, 40, centre, defs)
    # The foot: a plaque of its own (the column above it ends short of it).
    bottom = ('<rect x="2" y="2" width="%d" height="56" rx="12" fill="url(#b)" stroke="%s" stroke-width="2"/>'
              '<path d="M60 30 Q80 16 105 30 Q130 44 150 30" stroke="%s" stroke-width="1.5" fill="none"/>'
              '<circle cx="105" cy="30" r="4" fill="%s"/>' % (w - 4, GOLD, GOLD_DARK, GOLD))
    _alpha(tmp, out, "RightBottom.bmp", w, 62, bottom, defs)


def logo(tmp, out):
    body = ('<rect x="2" y="2" width="150" height="50" rx="10" fill="%s" fill-opacity="0.85" stroke="%s" '
            'stroke-width="2"/><text x="40" y="38" font-family="%s" font-size="30" font-weight="bold" '
            'text-anchor="middle" fill="%s">圈</text><text x="102" y="34" font-family="%s" font-size="22" '
            'font-weight="bold" text-anchor="middle" fill="%s">Quon</text>'
            % (LACQUER_DARK, GOLD, FONT, GOLD_HI, FONT, CREAM))
    _alpha(tmp, out, "logo_0.bmp", 154, 54, body)


def back_image(tmp, out):
    # The plain table back (used while the room is not shown): warm wood with a vignette.
    w, h = 1600, 1200
    planks = "".join('<path d="M0 %d H%d" stroke="%s" stroke-width="2" opacity="0.35"/>' % (y, w, WOOD_DARK)
                     for y in range(0, h, 60))
    body = ('<rect width="%d" height="%d" fill="url(#b)"/>%s<rect width="%d" height="%d" fill="url(#v)"/>'
            % (w, h, planks, w, h))
    defs = (_lg("b", [(0, "#8a5030", None), (1, "#5e321a", None)]) +
            '<radialGradient id="v" cx="0.4" cy="0.45" r="0.8"><stop offset="0.5" stop-color="#000" '
            'stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity="0.45"/></radialGradient>')
    png_to_jpg(_png(tmp, "Quon-BK01", w, h, body, defs), os.path.join(out, "Quon-BK01.jpg"))


# ---- Lanterns, clock, cards, task digits

def lantern_strip(tmp, out, name, w, h, kind):
    """Four frames of a swinging red lantern (side by side), keyed green."""
    frames = []
    for i, angle in enumerate((-6, -2, 6, 2)):
        if kind == 1:
            shape = ('<ellipse cx="0" cy="%.1f" rx="%.1f" ry="%.1f" fill="url(#l)" stroke="%s" stroke-width="1.5"/>'
                     % (h * 0.42, w * 0.40, h * 0.27, LACQUER_DARK))
            ribs = "".join('<ellipse cx="0" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="%s" stroke-width="1" '
                           'opacity="0.6"/>' % (h * 0.42, w * 0.40 * f, h * 0.27, LACQUER_DARK) for f in (0.35, 0.7))
        else:
            shape = ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="url(#l)" stroke="%s" '
                     'stroke-width="1.5"/>' % (-w * 0.34, h * 0.18, w * 0.68, h * 0.48, w * 0.2, LACQUER_DARK))
            ribs = "".join('<path d="M%.1f %.1f V%.1f" stroke="%s" stroke-width="1" opacity="0.6"/>'
                           % (x, h * 0.2, h * 0.64, LACQUER_DARK) for x in (-w * 0.17, 0, w * 0.17))
        caps = ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="2" fill="%s"/>'
                '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="2" fill="%s"/>'
                % (-w * 0.2, h * 0.14, w * 0.4, h * 0.05, GOLD, -w * 0.2, h * 0.66, w * 0.4, h * 0.05, GOLD))
        tassel = ('<path d="M0 %.1f V%.1f" stroke="%s" stroke-width="2"/>'
                  '<path d="M%.1f %.1f L0 %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1fZ" fill="%s"/>'
                  % (h * 0.71, h * 0.78, GOLD, -w * 0.07, h * 0.96, h * 0.77, w * 0.07, h * 0.96, w * 0.03, h * 0.98,
                     -w * 0.03, h * 0.98, LACQUER))
        char = ('<text x="0" y="%.1f" font-family="%s" font-size="%.1f" font-weight="bold" text-anchor="middle" '
                'fill="%s">福</text>' % (h * 0.42 + w * 0.16, FONT, w * 0.42, GOLD_HI))
        frames.append('<g transform="translate(%.1f 0) rotate(%d %.1f 0)"><path d="M0 0 V%.1f" stroke="%s" '
                      'stroke-width="2"/>%s%s%s%s%s</g>'
                      % (i * w + w / 2, angle, 0, h * 0.15, WOOD_DARK, shape, ribs, caps, tassel, char))
    defs = ('<radialGradient id="l" cx="0.4" cy="0.4" r="0.7"><stop offset="0" stop-color="#ff6a4a"/>'
            '<stop offset="0.7" stop-color="%s"/><stop offset="1" stop-color="%s"/></radialGradient>'
            % (LACQUER, LACQUER_DARK))
    _keyed(tmp, out, name, w * 4, h, "".join(frames), defs)


def clock(tmp, out):
    """The turn clock: four frames of 48 x 48 (the hand at each quarter), keyed green."""
    frames = []
    for i in range(4):
        angle = i * 90
        frames.append('<g transform="translate(%d 0)">'
                      '<path d="M9 10 L4 5 M39 10 L44 5" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
                      '<circle cx="24" cy="26" r="19" fill="%s" stroke="%s" stroke-width="3"/>'
                      '<circle cx="24" cy="26" r="15" fill="%s"/>'
                      '%s'
                      '<path d="M24 26 V14" stroke="%s" stroke-width="3" stroke-linecap="round" '
                      'transform="rotate(%d 24 26)"/><circle cx="24" cy="26" r="2.5" fill="%s"/>'
                      '<path d="M14 45 L11 48 M34 45 L37 48" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
                      '</g>' % (i * 48, GOLD_DARK, LACQUER, GOLD, CREAM,
                                "".join('<path d="M24 12.5 V15" stroke="%s" stroke-width="2" '
                                        'transform="rotate(%d 24 26)"/>' % (INK, a) for a in range(0, 360, 30)),
                                LACQUER_DARK, angle, INK, WOOD_DARK))
    _keyed(tmp, out, "Clock.BMP", 192, 48, "".join(frames))


RANKS = ["2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"]
SUIT_ROWS = ["diamond", "club", "heart", "spade"]


def card_sheet(tmp, out, name, cw, ch, back_colour):
    """13 columns x 5 rows of cards (rows: diamonds, clubs, hearts, spades; row 4: small joker, big
    joker, the back), keyed green around the rounded corners. The faces are the card library's."""
    size = card_faces.Size(cw, ch)
    cells = []
    for row in range(5):
        for col in range(13):
            x, y = col * cw, row * ch
            if row < 4:
                face = card_faces.card_svg(size, card_faces.SUIT_ROWS.index(SUIT_ROWS[row]),
                                           card_faces.RANKS.index(RANKS[col]))
                cells.append('<g transform="translate(%d %d)">%s</g>' % (x, y, face))
            elif col in (0, 1):
                cells.append('<g transform="translate(%d %d)">%s</g>' % (x, y, card_faces.card_svg(size, 1 - col, 13)))
            elif col == 2:
                face = ('<rect x="4" y="4" width="%d" height="%d" rx="3" fill="%s" stroke="%s" stroke-width="1.5"/>'
                        '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="1.5"/>'
                        '<text x="%.1f" y="%.1f" font-family="%s" font-size="%d" font-weight="bold" '
                        'text-anchor="middle" fill="%s">圈</text>'
                        % (cw - 8, ch - 8, back_colour, GOLD, cw / 2, ch / 2, cw * 0.3, GOLD, cw / 2, ch / 2 + cw * 0.13,
                           FONT, int(cw * 0.36), GOLD_HI))
                cells.append(_card_cell(x, y, cw, ch, back_colour, face))
    _keyed(tmp, out, name, cw * 13, ch * 5, "".join(cells))


def _card_cell(x, y, cw, ch, fill, face):
    return ('<g transform="translate(%d %d)"><rect x="0.5" y="0.5" width="%d" height="%d" rx="4" fill="%s" '
            'stroke="#555046" stroke-width="1"/>%s</g>' % (x, y, cw - 1, ch - 1, fill, face))


def task_pictures(tmp, out):
    """The daily-task panel: digits 0-9 and their masks (20 cells), the colon (picture and mask
    halves) and the task picture (key colour magenta)."""
    digits = ""
    masks = ""
    for d in range(10):
        digits += ('<g transform="translate(%d 0)"><rect width="14" height="20" fill="#1a0c04"/><text x="7" y="17" '
                   'font-family="%s" font-size="19" font-weight="bold" text-anchor="middle" fill="%s">%d</text></g>'
                   % (d * 14, FONT, GOLD_HI, d))
        masks += ('<g transform="translate(%d 0)"><rect width="14" height="20" fill="#000"/><text x="7" y="17" '
                  'font-family="%s" font-size="19" font-weight="bold" text-anchor="middle" fill="#fff">%d</text></g>'
                  % (140 + d * 14, FONT, d))
    png = _png(tmp, "TaskTime", 280, 20, digits + masks)
    from imaging import png_to_bmp
    png_to_bmp(png, os.path.join(out, "TaskTime.bmp"))
    colon = ('<rect width="6" height="16" fill="#1a0c04"/><circle cx="3" cy="4" r="2" fill="%s"/>'
             '<circle cx="3" cy="12" r="2" fill="%s"/><rect x="6" width="6" height="16" fill="#000"/>'
             '<circle cx="9" cy="4" r="2" fill="#fff"/><circle cx="9" cy="12" r="2" fill="#fff"/>' % (GOLD_HI, GOLD_HI))
    png_to_bmp(_png(tmp, "Colon", 12, 16, colon), os.path.join(out, "Colon.bmp"))
    task = ('<rect x="1" y="1" width="148" height="58" rx="10" '
            'fill="%s" stroke="%s" stroke-width="2"/><text x="75" y="28" font-family="%s" font-size="16" '
            'font-weight="bold" text-anchor="middle" fill="%s">每日任务</text><text x="75" y="48" '
            'font-family="%s" font-size="12" text-anchor="middle" fill="%s">开局后开始计时</text>'
            % (LACQUER, GOLD, FONT, GOLD_HI, FONT, CREAM))
    png_to_keyed_bmp(_png(tmp, "TaskIn", 150, 60, task), os.path.join(out, "TaskIn.bmp"), key="#ff00ff")


def task_buttons(tmp, out):
    """The daily-task link buttons: four frames side by side (normal, hover, pressed, disabled),
    key colour magenta around the rounded body."""
    looks = [(LACQUER, GOLD, GOLD_HI, 0), ("#c23a2a", GOLD_HI, "#fff4c8", 0), ("#6e1a12", GOLD, GOLD_HI, 1),
             ("#5a5650", "#8a8680", "#b8b4ae", 0)]
    for name, label in (("PrizeDraw", "抽奖"), ("PrizeReceive", "领奖"), ("LookUp", "查看")):
        frames = ""
        for i, (fill, stroke, text, dy) in enumerate(looks):
            frames += ('<g transform="translate(%d 0)"><rect x="1" y="1" width="62" height="24" rx="8" fill="%s" '
                       'stroke="%s" stroke-width="2"/><text x="32" y="%d" font-family="%s" font-size="14" '
                       'font-weight="bold" text-anchor="middle" fill="%s">%s</text></g>'
                       % (i * 64, fill, stroke, 18 + dy, FONT, text, label))
        png_to_keyed_bmp(_png(tmp, name, 256, 26, frames), os.path.join(out, name + ".bmp"), key="#ff00ff")


def build(theme, tmp):
    respic = os.path.join(theme, "respic")
    os.makedirs(respic, exist_ok=True)
    wall(tmp, theme)
    ground(tmp, theme)
    ground_shadow(tmp, theme)
    shadow(tmp, theme)
    window(tmp, theme)
    door(tmp, theme)
    chilli(tmp, theme)
    corn(tmp, theme)
    bonsai(tmp, theme)
    table(tmp, theme, "SmallTable.bmp", 440, 350)
    table(tmp, theme, "BigTable.bmp", 560, 420)
    card_tray(tmp, theme)
    right_panel(tmp, theme)
    logo(tmp, theme)
    back_image(tmp, theme)
    lantern_strip(tmp, respic, "灯笼1.bmp", 56, 96, 1)
    lantern_strip(tmp, respic, "灯笼2.bmp", 48, 96, 2)
    lantern_strip(tmp, respic, "灯笼1(1024).BMP", 72, 124, 1)
    lantern_strip(tmp, respic, "灯笼2(1024).bmp", 62, 124, 2)
    clock(tmp, respic)
    card_sheet(tmp, respic, "Card1.bmp", 54, 72, "#2f5f8a")
    card_sheet(tmp, respic, "Card2.bmp", 54, 72, LACQUER)
    task = os.path.join(theme, "TaskInfo")
    os.makedirs(task, exist_ok=True)
    task_pictures(tmp, task)
    task_buttons(tmp, task)
