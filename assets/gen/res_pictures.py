"""Pictures and sounds compiled into Quon_Res.dll and Quon.exe: the icon, the hand cursor, the
avatar status marks, the tip window's frame pieces and the hover tick."""

import os

from imaging import FONT, flatten, keyed, render_svg, svg_doc, write_bmp, write_icon
from palette import CREAM, GOLD, GOLD_DARK, GOLD_HI, JADE, LACQUER, LACQUER_DARK, LACQUER_HI, KEY_MAGENTA, rgb
from sounds import tone


def icon_svg(size):
    # A red lacquer tile with three fanned cards and the character 圈 ("quon") in gold.
    body = (
        '<rect x="1" y="1" width="62" height="62" rx="12" fill="url(#bg)" stroke="%s" stroke-width="2"/>'
        '<g transform="translate(32 40)">'
        '<rect x="-11" y="-26" width="22" height="30" rx="3" fill="%s" stroke="%s" transform="rotate(-24)"/>'
        '<rect x="-11" y="-26" width="22" height="30" rx="3" fill="%s" stroke="%s" transform="rotate(24)"/>'
        '<rect x="-11" y="-28" width="22" height="30" rx="3" fill="%s" stroke="%s"/>'
        '<text x="0" y="-7" font-family="%s" font-size="17" font-weight="bold" text-anchor="middle" fill="%s">圈</text>'
        '</g>'
        % (GOLD, CREAM, GOLD_DARK, CREAM, GOLD_DARK, CREAM, GOLD_DARK, FONT, LACQUER))
    defs = ('<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (LACQUER_HI, LACQUER_DARK))
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 64 64"><defs>%s</defs>%s</svg>'
           % (size, size, defs, body))
    return render_svg(svg, size, size)


def hand_cursor():
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
           '<path d="M9 2.5c1.4 0 2.5 1.1 2.5 2.5v9h0.5v-2.5c0-1.4 1.1-2.5 2.5-2.5s2.5 1.1 2.5 2.5v2.5h0.5v-1.5'
           'c0-1.4 1.1-2.5 2.5-2.5s2.5 1.1 2.5 2.5v2h0.5c0-1.4 1.1-2.3 2.4-2.3s2.4 1.1 2.4 2.5v6.3'
           'c0 4.5-3.4 8-8 8h-3.3c-2.6 0-4.6-1.1-6-3.2l-4.6-7c-0.8-1.2-0.5-2.6 0.6-3.3c1.1-0.7 2.4-0.4 3.2 0.6'
           'l1.3 1.8v-14.3c0-1.4 1.1-2.5 2.5-2.5z" fill="white" stroke="black" stroke-width="1.2" stroke-linejoin="round"/>'
           '</svg>')
    return render_svg(svg, 32, 32)


def status_mark(kind):
    # 14 x 14 marks drawn in the corner of an avatar.
    shapes = {
        "Playing": '<circle cx="7" cy="7" r="5.5" fill="%s" stroke="%s"/>' % (GOLD, GOLD_DARK),
        "Ready": ('<circle cx="7" cy="7" r="6.5" fill="%s"/><path d="M3.5 7.2l2.5 2.6l4.6-5.2" fill="none" '
                  'stroke="white" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>' % JADE),
        "Trust": ('<rect x="0.5" y="0.5" width="13" height="13" rx="3" fill="#3a5fa8"/>'
                  '<text x="7" y="11.5" font-family="%s" font-size="11" text-anchor="middle" fill="white">托</text>' % FONT),
        "Offline": ('<circle cx="7" cy="7" r="6.5" fill="#6d6a66"/><path d="M4.5 4.5l5 5M9.5 4.5l-5 5" '
                    'stroke="white" stroke-width="2" stroke-linecap="round"/>'),
    }
    img = render_svg(svg_doc(14, 14, shapes[kind]), 14, 14)
    # The avatar panels are white behind the mark.
    return flatten(img, (255, 255, 255))


def tip_frame(out):
    """The tip window's ten frame pieces: lacquered corners (key colour at the outer corner pixel),
    gold-lined edges, a cream client and a close-button strip of four frames."""
    def piece(name, w, h, body, key=KEY_MAGENTA):
        img = render_svg(svg_doc(w, h, body), w, h)
        write_bmp(os.path.join(out, name), w, h, keyed(img, key, edge=rgb(LACQUER_DARK)))

    bar = '<rect width="%d" height="%d" fill="%s"/><rect y="%d" width="%d" height="2" fill="%s"/>'
    piece("TipTopLeft.bmp", 12, 30, '<path d="M12 0H10A10 10 0 0 0 0 10V30H12Z" fill="%s"/>'
          '<path d="M12 28H2V30H12Z" fill="%s"/>' % (LACQUER, GOLD))
    piece("TipTop.bmp", 16, 30, bar % (16, 28, LACQUER, 28, 16, GOLD))
    piece("TipTopRight.bmp", 12, 30, '<path d="M0 0H2A10 10 0 0 1 12 10V30H0Z" fill="%s"/>'
          '<path d="M0 28H10V30H0Z" fill="%s"/>' % (LACQUER, GOLD))
    piece("TipLeft.bmp", 4, 16, '<rect width="4" height="16" fill="%s"/><rect x="2" width="2" height="16" fill="%s"/>'
          % (LACQUER, GOLD))
    piece("TipRight.bmp", 4, 16, '<rect width="4" height="16" fill="%s"/><rect width="2" height="16" fill="%s"/>'
          % (LACQUER, GOLD))
    piece("TipBottomLeft.bmp", 12, 12, '<path d="M0 0V2A10 10 0 0 0 10 12H12V0Z" fill="%s"/>'
          '<path d="M2 0H4V8H12V10H2Z" fill="%s"/>' % (LACQUER, GOLD))
    piece("TipBottom.bmp", 16, 12, '<rect width="16" height="12" fill="%s"/><rect width="16" height="2" y="0" fill="%s"/>'
          % (LACQUER, GOLD))
    piece("TipBottomRight.bmp", 12, 12, '<path d="M12 0V2A10 10 0 0 1 2 12H0V0Z" fill="%s"/>'
          '<path d="M10 0H8V8H0V10H10Z" fill="%s"/>' % (LACQUER, GOLD))
    piece("TipClient.bmp", 16, 16, '<rect width="16" height="16" fill="%s"/>' % CREAM)
    frames = []
    for fill, cross in ((LACQUER, GOLD_HI), (LACQUER_HI, "white"), (LACQUER_DARK, GOLD), ("#8a7a70", "#c8c0b8")):
        frames.append('<g transform="translate(%d 0)"><rect x="1" y="1" width="18" height="18" rx="4" fill="%s" '
                      'stroke="%s"/><path d="M6 6l8 8M14 6l-8 8" stroke="%s" stroke-width="2" stroke-linecap="round"/></g>'
                      % (len(frames) * 20, fill, GOLD, cross))
    img = render_svg(svg_doc(80, 20, "".join(frames)), 80, 20)
    write_bmp(os.path.join(out, "TipClose.bmp"), 80, 20, flatten(img, rgb(LACQUER)))


def build(out):
    os.makedirs(out, exist_ok=True)
    write_icon(os.path.join(out, "Quon.ico"), [icon_svg(s) for s in (16, 32, 48)])
    write_icon(os.path.join(out, "Hand.cur"), [hand_cursor()], cursor_hotspot=(9, 3))
    for kind in ("Playing", "Ready", "Trust", "Offline"):
        write_bmp(os.path.join(out, "Status%s.bmp" % kind), 14, 14, status_mark(kind))
    tip_frame(out)
    tone(os.path.join(out, "Hover.wav"), ["synth", "0.035", "sine", "1760", "fade", "0", "0.035", "0.03", "vol", "0.35"])
