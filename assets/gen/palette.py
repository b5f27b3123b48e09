"""The one palette of the game's look: a warm room of lacquered red, old gold, wood and cream."""

LACQUER = "#a8231c"        # buttons, lanterns
LACQUER_HI = "#cf3a2a"
LACQUER_DARK = "#6e1410"
GOLD = "#e2b450"
GOLD_HI = "#f7dc8c"
GOLD_DARK = "#9a6a1e"
CREAM = "#fbf0d8"
WOOD = "#6b3a1f"
WOOD_HI = "#94572d"
WOOD_DARK = "#3d1f0f"
WALL = "#e9d6b0"
WALL_DARK = "#cdb389"
INK = "#2b1a12"
JADE = "#2f7d5b"
KEY_MAGENTA = (255, 0, 255)


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))
