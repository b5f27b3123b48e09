"""The game window's picture folder "picture" (read through Quon_bk.bgd): caption bar, border,
corners, caption buttons, the caption's logo and ornament and the panel background. Pieces laid
over the caption are PNG pictures with their alpha, which the frame window blends in."""

import os

from imaging import FONT, png_to_bmp, svg_doc, svg_to_png
from palette import CREAM, GOLD, GOLD_DARK, GOLD_HI, LACQUER, LACQUER_DARK, LACQUER_HI, WOOD, WOOD_DARK

TITLE_H = 34


def _grad(name, top, bottom):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, top, bottom))


def _bar(active):
    top, bottom = (LACQUER_HI, LACQUER_DARK) if active else ("#8a4a40", "#4f2a24")
    return _grad("t", top, bottom), top, bottom


def _title_pieces(tmp, out, suffix, active):
    defs, _, _ = _bar(active)
    line = GOLD if active else "#a08560"
    # The bar: a lacquer gradient, a thin highlight at the top and a gold line at the bottom.
    body = ('<rect width="8" height="%d" fill="url(#t)"/><rect width="8" height="1" fill="#ffffff" opacity="0.25"/>'
            '<rect y="%d" width="8" height="2" fill="%s"/>' % (TITLE_H, TITLE_H - 2, line))
    _piece(tmp, out, "TitleBar%s.bmp" % suffix, 8, TITLE_H, body, defs)
    # Corners: filled to the edge; the window region ("round" of the border section) rounds them. A
    # curve drawn here with a key colour beyond it would show as a pink fringe wherever the region's
    # smaller, unsmoothed corner does not cut it away.
    left = ('<rect width="12" height="%d" fill="url(#t)"/><rect width="12" height="1" fill="#ffffff" opacity="0.25"/>'
            '<rect y="%d" width="12" height="2" fill="%s"/>'
            '<rect x="0" y="8" width="2" height="%d" fill="%s" opacity="0.6"/>'
            % (TITLE_H, TITLE_H - 2, line, TITLE_H - 10, WOOD_DARK))
    _piece(tmp, out, "TitleLeft%s.bmp" % suffix, 12, TITLE_H, left, defs)
    right = ('<rect width="12" height="%d" fill="url(#t)"/><rect width="12" height="1" fill="#ffffff" opacity="0.25"/>'
             '<rect y="%d" width="12" height="2" fill="%s"/>'
             '<rect x="10" y="8" width="2" height="%d" fill="%s" opacity="0.6"/>'
             % (TITLE_H, TITLE_H - 2, line, TITLE_H - 10, WOOD_DARK))
    _piece(tmp, out, "TitleRight%s.bmp" % suffix, 12, TITLE_H, right, defs)


def _piece(tmp, out, name, w, h, body, defs=""):
    png = os.path.join(tmp, name + ".png")
    svg_to_png(svg_doc(w, h, body, defs), w, h, png)
    png_to_bmp(png, os.path.join(out, name))


def _caption_button(tmp, out, name, glyph, close=False):
    """Four frames of 28 x 22 (normal, hover, pressed, disabled) on the caption's key colour."""
    frames = []
    styles = [
        ("none", GOLD_HI, 0),
        ("#c0392b" if close else "#ffffff", "#ffffff", 0.35 if not close else 1),
        ("#5a0f0b", GOLD, 1),
        ("none", "#b08c80", 0),
    ]
    for i, (fill, stroke, opacity) in enumerate(styles):
        face = ''
        if fill != "none":
            face = ('<rect x="1.5" y="1.5" width="25" height="19" rx="4" fill="%s" fill-opacity="%s" stroke="%s" '
                    'stroke-opacity="0.6"/>' % (fill, opacity, GOLD))
        dy = 1 if i == 2 else 0
        frames.append('<g transform="translate(%d %d)">%s<g stroke="%s" fill="none" stroke-width="2" '
                      'stroke-linecap="round" stroke-linejoin="round">%s</g></g>' % (i * 28, dy, face, stroke, glyph))
    # A PNG with its alpha: the frame window blends it over the caption.
    svg_to_png(svg_doc(112, 22, "".join(frames)), 112, 22, os.path.join(out, name))


def build(out, tmp):
    os.makedirs(out, exist_ok=True)
    _title_pieces(tmp, out, "", True)
    _title_pieces(tmp, out, "NA", False)
    # Border: dark wood with a gold inner line, 5 pixels.
    _piece(tmp, out, "BorderLeft.bmp", 5, 8, '<rect width="5" height="8" fill="%s"/><rect x="1" width="2" height="8" '
           'fill="%s"/><rect x="4" width="1" height="8" fill="%s"/>' % (WOOD_DARK, WOOD, GOLD_DARK))
    _piece(tmp, out, "BorderRight.bmp", 5, 8, '<rect width="5" height="8" fill="%s"/><rect x="2" width="2" height="8" '
           'fill="%s"/><rect width="1" height="8" fill="%s"/>' % (WOOD_DARK, WOOD, GOLD_DARK))
    _piece(tmp, out, "BorderBottom.bmp", 8, 5, '<rect width="8" height="5" fill="%s"/><rect y="2" width="8" height="2" '
           'fill="%s"/><rect width="8" height="1" fill="%s"/>' % (WOOD_DARK, WOOD, GOLD_DARK))
    _piece(tmp, out, "BorderLB.bmp", 5, 5, '<rect width="5" height="5" fill="%s"/><rect x="1" width="2" height="4" '
           'fill="%s"/>' % (WOOD_DARK, WOOD))
    _piece(tmp, out, "BorderRB.bmp", 5, 5, '<rect width="5" height="5" fill="%s"/><rect x="2" width="2" height="4" '
           'fill="%s"/>' % (WOOD_DARK, WOOD))

    # Caption buttons.
    _caption_button(tmp, out, "TitleClose.png", '<path d="M9 6l10 10M19 6l-10 10"/>', close=True)
    _caption_button(tmp, out, "TitleMax.png", '<rect x="8.5" y="5.5" width="11" height="10" rx="1"/>'
                    '<path d="M8.5 7.5h11"/>')
    _caption_button(tmp, out, "TitleRestore.png", '<rect x="7.5" y="8.5" width="9" height="8" rx="1"/>'
                    '<path d="M10.5 8.5v-3h9v8h-3"/>')
    _caption_button(tmp, out, "TitleMin.png", '<path d="M8 15h12"/>')
    _caption_button(tmp, out, "TitleSetting.png", '<circle cx="14" cy="11" r="3"/><path d="M14 3.5v2.5M14 16v2.5'
                    'M6.5 11h2.5M19 11h2.5M8.7 5.7l1.8 1.8M17.5 14.5l1.8 1.8M8.7 16.3l1.8-1.8M17.5 7.5l1.8-1.8"/>')
    _caption_button(tmp, out, "TitleHelp.png", '<path d="M10.5 8.5a3.5 3.5 0 1 1 4.5 3.3c-0.7 0.3-1 0.8-1 1.6v0.8"/>'
                    '<path d="M14 17.2v0.3"/>')

    # The caption's logo: a small lacquer tile with the character 圈, and a gold cloud ornament.
    logo = ('<rect x="1" y="1" width="22" height="22" rx="5" fill="%s" stroke="%s"/><text x="12" y="18" '
            'font-family="%s" font-size="16" font-weight="bold" text-anchor="middle" fill="%s">圈</text>'
            % (LACQUER_DARK, GOLD, FONT, GOLD_HI))
    svg_to_png(svg_doc(24, 24, logo), 24, 24, os.path.join(out, "TitleLogo.png"))
    cloud = ('<g fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round" opacity="0.9">'
             '<path d="M4 22c0-5 6-7 9-3c1-6 10-6 11 0c3-3 8-1 8 3"/><path d="M30 22c0-5 6-7 9-3c1-6 10-6 11 0'
             'c3-3 8-1 8 3"/><path d="M2 26h60"/></g>' % GOLD)
    svg_to_png(svg_doc(64, 32, cloud), 64, 32, os.path.join(out, "TitleOrnament.png"))

    # The right-hand column's panel background (tiled) and the advert pane's logo.
    panel = ('<rect width="32" height="32" fill="%s"/><path d="M0 16h32M16 0v32" stroke="%s" stroke-width="1" '
             'opacity="0.35"/><circle cx="16" cy="16" r="3" fill="none" stroke="%s" opacity="0.4"/>'
             % (WOOD, WOOD_DARK, GOLD_DARK))
    _piece(tmp, out, "PanelBack.bmp", 32, 32, panel)
    adv = ('<rect width="180" height="90" rx="8" fill="%s"/><rect x="4" y="4" width="172" height="82" rx="6" '
           'fill="none" stroke="%s" stroke-width="1.5"/><text x="90" y="50" font-family="%s" font-size="26" '
           'font-weight="bold" text-anchor="middle" fill="%s">圈 Quon</text><text x="90" y="72" font-family="%s" '
           'font-size="12" text-anchor="middle" fill="%s">三副牌 · 四人升级</text>'
           % (LACQUER, GOLD, FONT, GOLD_HI, FONT, CREAM))
    _piece(tmp, out, "AdvLogo.bmp", 180, 90, adv)
    # The advert pane's background: the lattice with the plaque in its centre (shown centred,
    # cut to the pane).
    lattice = "".join('<path d="M0 %d H480 M%d 0 V400" stroke="%s" stroke-width="1" opacity="0.35"/>'
                      % (i * 32 + 16, i * 32 + 16, WOOD_DARK) for i in range(15))
    knots = "".join('<circle cx="%d" cy="%d" r="3" fill="none" stroke="%s" opacity="0.4"/>'
                    % (x * 32 + 16, y * 32 + 16, GOLD_DARK) for x in range(15) for y in range(13))
    plaque = ('<g transform="translate(150 155)"><rect width="180" height="90" rx="8" fill="%s" stroke="%s" '
              'stroke-width="2"/><rect x="5" y="5" width="170" height="80" rx="6" fill="none" stroke="%s" '
              'stroke-width="1"/><text x="90" y="50" font-family="%s" font-size="26" font-weight="bold" '
              'text-anchor="middle" fill="%s">圈 Quon</text><text x="90" y="72" font-family="%s" font-size="12" '
              'text-anchor="middle" fill="%s">三副牌 · 四人升级</text></g>'
              % (LACQUER, GOLD, GOLD_DARK, FONT, GOLD_HI, FONT, CREAM))
    _piece(tmp, out, "AdvPanel.bmp", 480, 400, '<rect width="480" height="400" fill="%s"/>%s%s%s'
           % (WOOD, lattice, knots, plaque))
