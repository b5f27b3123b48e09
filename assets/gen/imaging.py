"""Picture helpers of the asset generator: SVG text is drawn by rsvg-convert, read back as RGBA
through ImageMagick, and written as the Windows formats the program reads (24-bit BMP, ICO, CUR,
JPEG)."""

import os
import struct
import subprocess
import tempfile

FONT = "WenQuanYi Zen Hei"

# ImageMagick's own programs (Debian's imagemagick), not whatever else the PATH offers first.
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
IDENTIFY = "/usr/bin/identify" if os.path.exists("/usr/bin/identify") else "identify"


class Image:
    """An RGBA picture, rows top to bottom."""

    def __init__(self, width, height, data=None):
        self.width = width
        self.height = height
        self.data = bytearray(data) if data is not None else bytearray(width * height * 4)
        assert len(self.data) == width * height * 4

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.data[i:i + 4])


def render_svg(svg, width, height):
    """Draws SVG text at width x height and returns the RGBA picture."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.svg")
        png = os.path.join(tmp, "out.png")
        with open(src, "w", encoding="utf-8") as f:
            f.write(svg)
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", png, src], check=True)
        raw = subprocess.run([CONVERT, png, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    if len(raw) != width * height * 4:
        raise RuntimeError("render_svg: got %d bytes for %dx%d" % (len(raw), width, height))
    return Image(width, height, raw)


def svg_doc(width, height, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<defs>%s</defs>%s</svg>' % (width, height, width, height, defs, body))


def flatten(img, background):
    """Composites the picture over a solid colour (r, g, b); returns rows of RGB bytes."""
    out = bytearray(img.width * img.height * 3)
    br, bg, bb = background
    d = img.data
    for i in range(img.width * img.height):
        r, g, b, a = d[i * 4], d[i * 4 + 1], d[i * 4 + 2], d[i * 4 + 3]
        out[i * 3] = (r * a + br * (255 - a)) // 255
        out[i * 3 + 1] = (g * a + bg * (255 - a)) // 255
        out[i * 3 + 2] = (b * a + bb * (255 - a)) // 255
    return out


def keyed(img, key, edge=(0, 0, 0), threshold=100):
    """A key-colour picture: pixels under the alpha threshold take the key colour, the rest are
    composited over the edge colour so that no key-coloured fringe remains."""
    out = bytearray(img.width * img.height * 3)
    d = img.data
    er, eg, eb = edge
    for i in range(img.width * img.height):
        r, g, b, a = d[i * 4], d[i * 4 + 1], d[i * 4 + 2], d[i * 4 + 3]
        if a < threshold:
            out[i * 3:i * 3 + 3] = bytes(key)
        else:
            out[i * 3] = (r * a + er * (255 - a)) // 255
            out[i * 3 + 1] = (g * a + eg * (255 - a)) // 255
            out[i * 3 + 2] = (b * a + eb * (255 - a)) // 255
            if tuple(out[i * 3:i * 3 + 3]) == tuple(key):
                out[i * 3 + 1] ^= 1
    return out


def write_bmp(path, width, height, rgb):
    """A bottom-up 24-bit BMP from top-down RGB rows."""
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(height - 1, -1, -1):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            pixels += bytes((row[x * 3 + 2], row[x * 3 + 1], row[x * 3]))
        pixels += b"\0" * (stride - width * 3)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def _dib32(img):
    """BITMAPINFOHEADER with doubled height, BGRA rows bottom-up, then the AND mask."""
    w, h = img.width, img.height
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = img.pixel(x, y)
            xor += bytes((b, g, r, a))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(w):
            if img.pixel(x, y)[3] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def write_icon(path, images, cursor_hotspot=None):
    """An .ico of the given pictures, or with a hot spot a one-picture .cur."""
    kind = 2 if cursor_hotspot is not None else 1
    blobs = [_dib32(i) for i in images]
    out = bytearray(struct.pack("<HHH", 0, kind, len(images)))
    offset = 6 + 16 * len(images)
    for img, blob in zip(images, blobs):
        if cursor_hotspot is not None:
            planes, bits = cursor_hotspot
        else:
            planes, bits = 1, 32
        out += struct.pack("<BBBBHHII", img.width % 256, img.height % 256, 0, 0, planes, bits, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(out)


# ---- Pipelines through ImageMagick for the larger pictures (no per-pixel Python).

def svg_to_png(svg, width, height, png):
    """Draws SVG text into a PNG of width x height."""
    os.makedirs(os.path.dirname(png), exist_ok=True)
    src = png + ".svg"
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg)
    subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", png, src], check=True)
    os.remove(src)


def _convert(args, out):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run([CONVERT] + args + [out], check=True)


def _bmp(path):
    return "BMP3:" + path


def png_to_bmp(png, bmp, background="#000000"):
    """A 24-bit BMP of the picture composited over a solid colour."""
    _convert([png, "-background", background, "-alpha", "remove", "-alpha", "off", "-type", "TrueColor"], _bmp(bmp))


def png_to_keyed_bmp(png, bmp, key="#00ff00"):
    """A 24-bit BMP with the key colour where the picture is transparent: the alpha is cut at one
    half, so that no pixel mixes the key colour in."""
    _convert([png, "-channel", "A", "-threshold", "50%", "+channel", "-background", key, "-alpha", "remove",
              "-alpha", "off", "-type", "TrueColor"], _bmp(bmp))


def png_to_alpha_pair(png, bmp):
    """The scene's alpha pictures: the colours in the left half, the alpha as grey in the right."""
    _convert([png, "(", "+clone", "-alpha", "extract", ")", "(", "-clone", "0", "-alpha", "off", ")",
              "-delete", "0", "-swap", "0,1", "+append", "-type", "TrueColor"], _bmp(bmp))


def png_to_mask(png, bmp):
    """A mask picture: black where the picture shows, white elsewhere."""
    _convert([png, "-alpha", "extract", "-threshold", "50%", "-negate", "-type", "TrueColor"], _bmp(bmp))


def png_to_jpg(png, jpg, quality=90):
    _convert([png, "-background", "#000000", "-alpha", "remove", "-alpha", "off", "-quality", str(quality)], jpg)


def hstack_png(pngs, out):
    _convert(pngs + ["-background", "none", "+append"], out)
