"""Button strips: the table's buttons (five frames: normal, hover, pressed, disabled and the shape),
the dialogs' buttons (four frames). Captions are drawn into the pictures, so
that they read at 100 % in every state."""

import os
import subprocess

from imaging import CONVERT, FONT, hstack_png, png_to_bmp, svg_doc, svg_to_png
from palette import CREAM, GOLD, GOLD_DARK, GOLD_HI, INK, LACQUER_DARK, LACQUER_HI

MAGENTA = "#ff00ff"

# The faces of the four states: (top, bottom, border, text, text shadow, text offset).
STATES = [
    (LACQUER_HI, LACQUER_DARK, GOLD, GOLD_HI, "#3a0806", 0),
    ("#e8553f", "#9a2016", GOLD_HI, "#ffffff", "#4a0a06", 0),
    ("#7a1610", "#a52a1e", GOLD_DARK, GOLD, "#2a0403", 1),
    ("#9d918a", "#6f6560", "#8a8078", "#d8d0c8", "#4a4440", 0),
]

SUIT_PATHS = {
    "spade": ("M12 2C12 2 3 9 3 14C3 17 5.5 18.6 7.8 18.6C9.5 18.6 10.8 17.7 11.3 16.7C11 19 10 20.8 8.4 22H15.6"
              "C14 20.8 13 19 12.7 16.7C13.2 17.7 14.5 18.6 16.2 18.6C18.5 18.6 21 17 21 14C21 9 12 2 12 2Z"),
    "heart": ("M12 21.5C12 21.5 2.8 15 2.8 8.6C2.8 5.4 5.3 3.3 8 3.3C10 3.3 11.3 4.6 12 5.9C12.7 4.6 14 3.3 16 3.3"
              "C18.7 3.3 21.2 5.4 21.2 8.6C21.2 15 12 21.5 12 21.5Z"),
    "club": ("M12 3.2A4.3 4.3 0 0 1 15.7 9.7A4.3 4.3 0 1 1 13.1 16.4C13.3 18.8 14.3 20.7 15.8 22H8.2"
             "C9.7 20.7 10.7 18.8 10.9 16.4A4.3 4.3 0 1 1 8.3 9.7A4.3 4.3 0 0 1 12 3.2Z"),
    "diamond": "M12 1.8L20.2 12L12 22.2L3.8 12Z",
}
SUIT_COLOURS = {"spade": "#1d1d24", "club": "#1d1d24", "heart": "#c8161d", "diamond": "#c8161d"}


def _grad(name, top, bottom):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, top, bottom))


def _face(w, h, state, radius):
    top, bottom, border, _, _, off = STATES[state]
    defs = _grad("g%d" % state, top, bottom)
    body = ('<rect x="0.75" y="0.75" width="%.2f" height="%.2f" rx="%d" fill="url(#g%d)" stroke="%s" '
            'stroke-width="1.5"/>' % (w - 1.5, h - 1.5, radius, state, border))
    if state != 2:
        body += ('<rect x="2.5" y="2.2" width="%.2f" height="%.2f" rx="%d" fill="#ffffff" opacity="%s"/>'
                 % (w - 5, h / 2 - 2.5, max(radius - 2, 1), "0.16" if state != 3 else "0.08"))
    else:
        body += ('<rect x="2" y="2" width="%.2f" height="3" rx="1.5" fill="#000000" opacity="0.25"/>' % (w - 4))
    return defs, body, off


def _caption(w, h, text, state, size):
    _, _, _, colour, shadow, off = STATES[state]
    y = h / 2 + size * 0.36 + off
    return ('<text x="%.1f" y="%.1f" font-family="%s" font-size="%d" font-weight="bold" text-anchor="middle" '
            'fill="%s" opacity="0.8">%s</text><text x="%.1f" y="%.1f" font-family="%s" font-size="%d" '
            'font-weight="bold" text-anchor="middle" fill="%s">%s</text>'
            % (w / 2 + off, y + 1, FONT, size, shadow, text, w / 2 + off, y, FONT, size, colour, text))


def _symbol(w, h, suit, state):
    """A suit (or the joker) on a cream medallion inside the button face."""
    _, _, _, _, _, off = STATES[state]
    scale = (min(w, h) - 8) / 24.0
    x = (w - 24 * scale) / 2 + off
    y = (h - 24 * scale) / 2 + off
    disabled = state == 3
    if suit == "joker":
        colour = "#8a8078" if disabled else GOLD_HI
        shape = ('<path d="M3 18L5 7L9.5 12L12 4L14.5 12L19 7L21 18Z" fill="%s" stroke="%s" stroke-width="1"/>'
                 '<rect x="3" y="18.5" width="18" height="3" rx="1" fill="%s"/>' % (colour, INK, colour))
    else:
        colour = "#b8b0a8" if disabled else SUIT_COLOURS[suit]
        medal = "#d8d0c8" if disabled else CREAM
        shape = ('<circle cx="12" cy="12" r="11.5" fill="%s"/><g transform="translate(2.4 2.4) scale(0.8)">'
                 '<path d="%s" fill="%s"/></g>' % (medal, SUIT_PATHS[suit], colour))
    return '<g transform="translate(%.2f %.2f) scale(%.3f)">%s</g>' % (x, y, scale, shape)


def _frames(tmp, name, w, h, content, radius, shaped):
    """Renders the four state frames (and the shape frame) and joins them side by side."""
    pngs = []
    for state in range(4):
        defs, body, _ = _face(w, h, state, radius)
        png = os.path.join(tmp, "%s.%d.png" % (name, state))
        svg_to_png(svg_doc(w, h, body + content(state), defs), w, h, png)
        pngs.append(png)
    strip = os.path.join(tmp, name + ".strip.png")
    hstack_png(pngs, strip)
    if not shaped:
        return strip, None
    # The shape: the normal face's own outline (its alpha cut at one half), black inside, key
    # colour outside, so that the region holds exactly the face's pixels.
    shape = os.path.join(tmp, name + ".shape.png")
    subprocess.run([CONVERT, pngs[0], "-alpha", "extract", "-threshold", "50%", "-fill", MAGENTA, "-opaque",
                    "black", "-fill", "black", "-opaque", "white", shape], check=True)
    return strip, shape


def text_button(tmp, path, text, w=76, h=30, size=15, shaped=True, background=MAGENTA):
    """A button strip whose caption is drawn into every frame; shaped strips carry a fifth frame
    whose key colour (its last pixel) cuts the button's region."""
    name = os.path.basename(path)
    strip, shape = _frames(tmp, name, w, h, lambda s: _caption(w, h, text, s, size), 6, shaped)
    _write(tmp, strip, shape, path, background)


def suit_button(tmp, path, suit, w=26, h=26, shaped=True, background=MAGENTA):
    name = os.path.basename(path)
    strip, shape = _frames(tmp, name, w, h, lambda s: _symbol(w, h, suit, s), 6, shaped)
    _write(tmp, strip, shape, path, background)


def _write(tmp, strip, shape, path, background):
    if shape is None:
        png_to_bmp(strip, path, background=background)
        return
    # The four faces flattened over the key colour, then the shape frame: magenta outside.
    # Outside the face only what the window region lets through shows; where a system draws the
    # whole frame, the corners take the dark wood that lies behind the table's buttons.
    faces = strip + ".flat.png"
    png_to_bmp(strip, faces + ".bmp", background="#4a2616")
    joined = strip + ".joined.png"
    hstack_png([faces + ".bmp", shape], joined)
    png_to_bmp(joined, path, background=MAGENTA)
