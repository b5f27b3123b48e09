"""The theme folder (Theme\\, read through Quon.thm): the skinned dialogs' backgrounds, caption
buttons, dialog buttons and message-box icons, the table's button strips and the markers that the
scene loads by id from Theme\\respic\\."""

import os

import buttons
from imaging import (FONT, png_to_bmp, png_to_keyed_bmp, png_to_mask, render_svg, svg_doc, svg_to_png,
                     write_icon)
from palette import (CREAM, GOLD, GOLD_DARK, GOLD_HI, INK, JADE, LACQUER, LACQUER_DARK, LACQUER_HI, WOOD,
                     WOOD_DARK, WOOD_HI)

GREEN = "#00ff00"
DIALOG_BODY = "#fbf0d8"

# The table's buttons: the [respic] key, the picture file and its caption (None: a suit symbol).
TABLE_BUTTONS = [
    ("IDB_BTN_TRUSTPLAY", "托管.BMP", "托管"),
    ("IDB_BTN_LAST_ROUND", "上轮.BMP", "上轮"),
    ("IDB_BTN_BOTTOM_CARD", "底牌.BMP", "底牌"),
    ("IDB_BTN_READHIS", "读取存盘.BMP", "读取存盘"),
    ("IDB_BTN_START", "开始.BMP", "开始"),
    ("IDB_BTN_SAVEGAME", "SaveGame.BMP", "保存游戏"),
    ("IDB_BTN_FINISH_SET_JOKER", "扣王结束.BMP", "扣王"),
    ("IDB_BTN_PAY", "进贡.BMP", "进贡"),
    ("IDB_BTN_PAY_BACK", "还牌.BMP", "返贡"),
    ("IDB_BTN_SET_BOTTOM_CARD", "扣底.BMP", "扣底"),
    ("IDB_BTN_TAKEOUT", "出牌.BMP", "出牌"),
    ("IDB_BTN_SPADE", "黑.bmp", "spade"),
    ("IDB_BTN_HEART", "红.BMP", "heart"),
    ("IDB_BTN_CLUB", "梅.bmp", "club"),
    ("IDB_BTN_DIAMOND", "方.BMP", "diamond"),
    ("IDB_BTN_JOKER", "亮王.BMP", "亮王"),
    ("IDB_BTN_OPEN", "Open.bmp", "打开文件"),
    ("IDB_BTN_PLAY", "Play.bmp", "播放"),
    ("IDB_BTN_PAUSE", "Pause.bmp", "暂停"),
    ("IDB_BTN_LAST", "Last.bmp", "上一手"),
    ("IDB_BTN_NEXT", "Next.bmp", "下一手"),
]
SUITS = ("spade", "heart", "club", "diamond")

# Dialog buttons: skin key, file, caption.
DIALOG_BUTTONS = [
    ("IDOK", "btnOK.bmp", "确定"),
    ("IDCANCEL", "btnCancel.bmp", "取消"),
    ("IDYES", "btnYes.bmp", "是"),
    ("IDNO", "btnNo.bmp", "否"),
    ("IDABORT", "btnAbort.bmp", "中止"),
    ("IDRETRY", "btnRetry.bmp", "重试"),
    ("IDIGNORE", "btnIgnore.bmp", "忽略"),
    ("IDCTRUSTEXIT", "btnTrustExit.bmp", "托管退出"),
    ("IDC_BROWSE", "btnBrowse.bmp", "浏览..."),
]


def _png(tmp, name, w, h, body, defs=""):
    png = os.path.join(tmp, name + ".png")
    svg_to_png(svg_doc(w, h, body, defs), w, h, png)
    return png


def _grad(name, top, bottom, horizontal=False):
    x2, y2 = ("1", "0") if horizontal else ("0", "1")
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (name, x2, y2, top, bottom))


def dialog_background(tmp, path, active):
    """96 x 96, drawn in nine parts (corners a third): a lacquer caption strip of 28 pixels with a
    gold line, a cream body and a dark wood border with a gold inner line."""
    top, bottom = (LACQUER_HI, LACQUER_DARK) if active else ("#8a5048", "#5a3530")
    line = GOLD if active else "#b09870"
    body = ('<rect width="96" height="96" fill="%s"/>'
            '<rect x="5" y="0" width="86" height="28" fill="url(#cap)"/>'
            '<rect x="5" y="1" width="86" height="1" fill="#ffffff" opacity="0.25"/>'
            '<rect x="5" y="28" width="86" height="2" fill="%s"/>'
            '<rect x="5" y="30" width="86" height="61" fill="%s"/>'
            '<rect x="2" y="0" width="1" height="94" fill="%s" opacity="0.7"/>'
            '<rect x="93" y="0" width="1" height="94" fill="%s" opacity="0.7"/>'
            '<rect x="2" y="93" width="92" height="1" fill="%s" opacity="0.7"/>'
            '<rect x="4" y="28" width="1" height="64" fill="%s"/><rect x="91" y="28" width="1" height="64" fill="%s"/>'
            '<rect x="4" y="91" width="88" height="1" fill="%s"/>'
            % (WOOD_DARK, line, DIALOG_BODY, WOOD_HI, WOOD_HI, WOOD_HI, line, line, line))
    png = _png(tmp, os.path.basename(path), 96, 96, body, _grad("cap", top, bottom))
    from imaging import png_to_jpg
    png_to_jpg(png, path, quality=95)


def caption_close(tmp, path):
    """The dialogs' close button: four frames of 20 x 20 over the caption's lacquer."""
    frames = []
    looks = [(LACQUER, GOLD_HI, "none"), ("#d84530", "#ffffff", GOLD_HI), (LACQUER_DARK, GOLD, GOLD_DARK),
             ("#8a6a60", "#c8b8b0", "none")]
    for i, (fill, cross, ring) in enumerate(looks):
        frames.append('<g transform="translate(%d 0)"><rect x="1" y="1" width="18" height="18" rx="4" fill="%s" '
                      'stroke="%s"/><path d="M6 6l8 8M14 6l-8 8" stroke="%s" stroke-width="2" '
                      'stroke-linecap="round"/></g>' % (i * 20, fill, ring if ring != "none" else fill, cross))
    png = _png(tmp, os.path.basename(path), 80, 20, "".join(frames))
    png_to_bmp(png, path, background=LACQUER)


def box_icon(kind):
    """64 x 64 message-box icons in the game's palette."""
    if kind == "hand":
        body = ('<circle cx="32" cy="32" r="29" fill="%s" stroke="%s" stroke-width="3"/>'
                '<path d="M21 21l22 22M43 21l-22 22" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>'
                % (LACQUER, GOLD))
    elif kind == "question":
        body = ('<circle cx="32" cy="32" r="29" fill="#2f5f9a" stroke="%s" stroke-width="3"/>'
                '<text x="32" y="46" font-family="%s" font-size="40" font-weight="bold" text-anchor="middle" '
                'fill="#ffffff">?</text>' % (GOLD, FONT))
    elif kind == "exclamation":
        body = ('<path d="M32 5L60 56H4Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
                '<rect x="28.5" y="22" width="7" height="20" rx="3" fill="%s"/><circle cx="32" cy="49" r="4" fill="%s"/>'
                % (GOLD_HI, GOLD_DARK, INK, INK))
    else:
        body = ('<circle cx="32" cy="32" r="29" fill="%s" stroke="%s" stroke-width="3"/>'
                '<circle cx="32" cy="18" r="4.5" fill="#ffffff"/><rect x="28" y="27" width="8" height="23" rx="3" '
                'fill="#ffffff"/>' % (JADE, GOLD))
    return render_svg(svg_doc(64, 64, body), 64, 64)


def marker(tmp, path, w, h, body, key=True, mask_path=None, background=None):
    png = _png(tmp, os.path.basename(path), w, h, body)
    if key:
        png_to_keyed_bmp(png, path, key=GREEN)
    else:
        png_to_bmp(png, path, background=background or "#000000")
    if mask_path:
        png_to_mask(png, mask_path)


def _badge(w, h, fill, text, size=14, ring=GOLD):
    return ('<rect x="1" y="1" width="%d" height="%d" rx="%d" fill="%s" stroke="%s" stroke-width="1.5"/>'
            '<text x="%.1f" y="%.1f" font-family="%s" font-size="%d" font-weight="bold" text-anchor="middle" '
            'fill="#ffffff">%s</text>' % (w - 2, h - 2, min(w, h) // 2 - 1, fill, ring, w / 2, h / 2 + size * 0.36,
                                          FONT, size, text))


def build(theme, tmp):
    respic = os.path.join(theme, "respic")
    os.makedirs(respic, exist_ok=True)
    dialog_background(tmp, os.path.join(theme, "dialogBK.jpg"), True)
    dialog_background(tmp, os.path.join(theme, "dialogBKNA.jpg"), False)
    caption_close(tmp, os.path.join(theme, "dlgclose.bmp"))
    buttons.text_button(tmp, os.path.join(theme, "dlgbutton.bmp"), "", w=64, h=24, shaped=False,
                        background=DIALOG_BODY)
    for _, name, caption in DIALOG_BUTTONS:
        width = 80 if len(caption) > 3 else 64
        buttons.text_button(tmp, os.path.join(theme, name), caption, w=width, h=24, size=13, shaped=False,
                            background=DIALOG_BODY)
    for kind, name in (("hand", "IconHand.ico"), ("question", "IconQuestion.ico"),
                       ("exclamation", "IconExclamation.ico"), ("asterisk", "IconAsterisk.ico")):
        write_icon(os.path.join(theme, name), [box_icon(kind)])

    # The table's buttons (shaped, five frames).
    for _, name, caption in TABLE_BUTTONS:
        path = os.path.join(respic, name)
        if caption in SUITS:
            buttons.suit_button(tmp, path, caption)
        else:
            width = 84 if len(caption) > 2 else 64
            buttons.text_button(tmp, path, caption, w=width, h=30, size=15)
    # 王.BMP: the joker, as the suits.
    buttons.suit_button(tmp, os.path.join(respic, "王.BMP"), "joker")

    # Markers of the name plates and the table, keyed with pure green.
    marker(tmp, os.path.join(respic, "TrustPlay.bmp"), 40, 20, _badge(40, 20, "#3a5fa8", "托管", 12))
    marker(tmp, os.path.join(respic, "TrustExit.bmp"), 40, 20, _badge(40, 20, "#6d5a50", "离开", 12))
    marker(tmp, os.path.join(respic, "Start.bmp"), 40, 20, _badge(40, 20, JADE, "准备", 12))
    marker(tmp, os.path.join(respic, "OffLine.bmp"), 40, 20, _badge(40, 20, "#5e5a58", "断线", 12))
    banker = ('<circle cx="16" cy="16" r="14.5" fill="%s" stroke="%s" stroke-width="2"/>'
              '<circle cx="16" cy="16" r="11" fill="none" stroke="%s" stroke-width="1"/>'
              '<text x="16" y="22" font-family="%s" font-size="17" font-weight="bold" text-anchor="middle" '
              'fill="%s">庄</text>' % (LACQUER, GOLD_HI, GOLD, FONT, GOLD_HI))
    marker(tmp, os.path.join(respic, "庄.BMP"), 32, 32, banker, mask_path=os.path.join(respic, "庄掩码.bmp"))
    level = ('<rect x="1" y="1" width="34" height="18" rx="9" fill="%s" stroke="%s" stroke-width="1.5"/>'
             '<text x="18" y="15" font-family="%s" font-size="12" font-weight="bold" text-anchor="middle" '
             'fill="%s">级</text>' % (WOOD, GOLD, FONT, GOLD_HI))
    marker(tmp, os.path.join(respic, "Level.bmp"), 36, 20, level)
    # The four suits on a wooden tray, each where the suit chooser puts its button (the chooser
    # draws the tray at (26, 58) and its buttons at x = 39, 66, 93, 120, y = 63): drawn whole.
    suits = "".join('<g transform="translate(%d 5) scale(1.083)"><circle cx="12" cy="12" r="11.5" fill="%s"/>'
                    '<g transform="translate(2.4 2.4) scale(0.8)"><path d="%s" fill="%s"/></g></g>'
                    % (13 + 27 * i, CREAM, buttons.SUIT_PATHS[suit], buttons.SUIT_COLOURS[suit])
                    for i, suit in enumerate(SUITS))
    tray = ('<rect width="124" height="36" fill="%s"/><rect x="1" y="1" width="122" height="34" rx="3" fill="none" '
            'stroke="%s" stroke-width="2"/>%s' % (WOOD, GOLD, suits))
    marker(tmp, os.path.join(respic, "黑红梅方.BMP"), 124, 36, tray, key=False)
    # The active player's glow behind the avatar panel.
    glow = ('<defs><radialGradient id="g" cx="0.5" cy="0.5" r="0.6"><stop offset="0.6" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient></defs><rect width="104" height="124" fill="url(#g)"/>'
            '<rect x="1.5" y="1.5" width="101" height="121" rx="6" fill="none" stroke="%s" stroke-width="3"/>'
            % (GOLD_HI, GOLD_DARK, GOLD_HI))
    marker(tmp, os.path.join(respic, "ActivePlayer.bmp"), 104, 124, glow, key=False)
    # The result panel: a parchment scroll with lacquer rollers; its mask beside it.
    scroll = ('<defs><linearGradient id="p" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fbf3df"/>'
              '<stop offset="1" stop-color="#efdcb4"/></linearGradient></defs>'
              '<rect x="8" y="10" width="384" height="180" rx="6" fill="url(#p)" stroke="%s" stroke-width="2"/>'
              '<rect x="0" y="2" width="400" height="14" rx="7" fill="%s" stroke="%s"/>'
              '<rect x="0" y="184" width="400" height="14" rx="7" fill="%s" stroke="%s"/>'
              '<text x="200" y="36" font-family="%s" font-size="16" font-weight="bold" text-anchor="middle" '
              'fill="%s">本局结果</text><path d="M40 41H360" stroke="%s" stroke-width="1"/>'
              % (GOLD_DARK, LACQUER, GOLD, LACQUER, GOLD, FONT, LACQUER_DARK, GOLD_DARK))
    png = _png(tmp, "框(合).BMP", 400, 200, scroll)
    png_to_bmp(png, os.path.join(respic, "框(合).BMP"), background="#3a1e12")
    png_to_mask(png, os.path.join(respic, "ResultMask.bmp"))
