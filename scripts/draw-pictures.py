#!/usr/bin/python3
"""Draws the program's pictures into resources/pictures/.

Run with Debian's Python, which has Pillow (apt-get install python3-pil
fonts-liberation fonts-dejavu-core):

    /usr/bin/python3 scripts/draw-pictures.py

The results are committed; the build only embeds them.
Larger pictures are drawn at several times their size and scaled down so
edges come out smooth; the small icons are laid out on the pixel grid of
their own size so they stay sharp.
"""
import math
import os
import sys

try:
    from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont
except ImportError:
    sys.exit("Pillow is missing: apt-get install python3-pil, then run with /usr/bin/python3")

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "pictures")

FONT_DIRS = ["/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu"]

# Palette shared by all pictures.
BUTTON_FACE = (240, 240, 240)
SLATE_DARK = (27, 37, 46)
SLATE = (44, 62, 80)
STEEL = (74, 106, 140)
STEEL_LIGHT = (120, 150, 182)
PIN = (196, 176, 120)
BOLT_TOP = (255, 214, 64)
BOLT_BOTTOM = (255, 128, 32)
ROSE = (196, 72, 106)


def font(name, size):
    for d in FONT_DIRS:
        path = os.path.join(d, name)
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    sys.exit("font not found: %s (install fonts-liberation fonts-dejavu-core)" % name)


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def ramp(stops, t):
    """Colour at t (0..1) on a list of (position, colour) stops."""
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return lerp(c0, c1, 0 if p1 == p0 else (t - p0) / (p1 - p0))
    return stops[-1][1]


def vertical_gradient(w, h, stops, mode="RGB"):
    img = Image.new(mode, (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        c = ramp(stops, y / max(1, h - 1))
        if mode == "RGBA" and len(c) == 3:
            c = c + (255,)
        d.line([(0, y), (w - 1, y)], fill=c)
    return img


def fill_shape(img, mask, fill):
    """Paints a colour or an image through a mask."""
    if isinstance(fill, tuple):
        layer = Image.new(img.mode, img.size, fill if len(fill) == len(img.mode) else fill + (255,))
    else:
        layer = fill.convert(img.mode)
    img.paste(layer, (0, 0), mask)


def shape_mask(size, draw_fn):
    m = Image.new("L", size, 0)
    draw_fn(ImageDraw.Draw(m))
    return m


def bolt_points(x, y, w, h):
    """The speed bolt, fitted into a box."""
    unit = [(0.50, 0.00), (0.12, 0.58), (0.44, 0.58), (0.30, 1.00),
            (0.88, 0.36), (0.56, 0.36), (0.80, 0.00)]
    return [(x + u * w, y + v * h) for u, v in unit]


def downscale(img, size):
    return img.resize(size, Image.LANCZOS)


# ---------------------------------------------------------------------------
# The emblem: a processor chip with a speed bolt on its die.

def draw_chip(size, pins_per_side):
    """Chip emblem at `size` pixels, drawn at 4x and scaled down."""
    s = 4
    S = size * s
    img = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)

    pin_len = S * 0.14
    body0 = pin_len
    body1 = S - pin_len
    span = body1 - body0
    # Pins: evenly spread along each side, each a small rounded bar.
    pitch = span / (pins_per_side + 0.6)
    pin_w = pitch * 0.52
    for i in range(pins_per_side):
        c = body0 + pitch * (0.8 + i)
        for side in range(4):
            if side == 0:
                box = (c - pin_w / 2, S * 0.02, c + pin_w / 2, body0 + s)
            elif side == 1:
                box = (c - pin_w / 2, body1 - s, c + pin_w / 2, S * 0.98)
            elif side == 2:
                box = (S * 0.02, c - pin_w / 2, body0 + s, c + pin_w / 2)
            else:
                box = (body1 - s, c - pin_w / 2, S * 0.98, c + pin_w / 2)
            d.rounded_rectangle(box, radius=pin_w * 0.3, fill=PIN + (255,))

    # Body with a soft top-to-bottom shading.
    radius = span * 0.12
    body_mask = shape_mask((S, S), lambda m: m.rounded_rectangle(
        (body0, body0, body1, body1), radius=radius, fill=255))
    fill_shape(img, body_mask, vertical_gradient(S, S, [(0, STEEL), (0.5, SLATE), (1, SLATE_DARK)], "RGBA"))
    # A thin light rim so the chip reads on dark backgrounds too.
    d.rounded_rectangle((body0, body0, body1, body1), radius=radius,
                        outline=STEEL_LIGHT + (255,), width=max(2, int(S * 0.012)))
    # Orientation dot of a real package.
    r = span * 0.045
    cx, cy = body0 + span * 0.12, body0 + span * 0.12
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=STEEL_LIGHT + (255,))

    # Bolt with a warm gradient and a dark edge.
    bw = span * 0.56
    bh = span * 0.74
    bx = body0 + (span - bw) / 2
    by = body0 + (span - bh) / 2
    pts = bolt_points(bx, by, bw, bh)
    bolt_mask = shape_mask((S, S), lambda m: m.polygon(pts, fill=255))
    edge = bolt_mask.filter(ImageFilter.MaxFilter(2 * int(S * 0.012) + 1))
    fill_shape(img, edge, SLATE_DARK)
    fill_shape(img, bolt_mask, vertical_gradient(S, S, [(0, BOLT_TOP), (1, BOLT_BOTTOM)], "RGBA"))
    return downscale(img, (size, size))


def pixel_chip(size):
    """Icons of 32 pixels and less, laid out pixel by pixel so pins stay clean."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if size == 16:
        b0, b1 = 2, 13            # body box (inclusive)
        pins = [4, 7, 10]         # first pixel of each pin
        pin_w = 1
    elif size == 24:
        b0, b1 = 3, 20
        pins = [6, 9, 12, 15]
        pin_w = 2
    else:  # 32
        b0, b1 = 4, 27
        pins = [7, 11, 15, 19, 23]
        pin_w = 2
    for p in pins:
        d.rectangle((p, 0, p + pin_w - 1, b0 - 1), fill=PIN + (255,))
        d.rectangle((p, b1 + 1, p + pin_w - 1, size - 1), fill=PIN + (255,))
        d.rectangle((0, p, b0 - 1, p + pin_w - 1), fill=PIN + (255,))
        d.rectangle((b1 + 1, p, size - 1, p + pin_w - 1), fill=PIN + (255,))
    grad = vertical_gradient(size, size, [(0, STEEL), (0.5, SLATE), (1, SLATE_DARK)], "RGBA")
    body = shape_mask((size, size), lambda m: m.rectangle((b0, b0, b1, b1), fill=255))
    fill_shape(img, body, grad)
    # Rounded corners: knock the corner pixels back to a darker tone.
    for x, y in [(b0, b0), (b1, b0), (b0, b1), (b1, b1)]:
        img.putpixel((x, y), SLATE + (160,))
    if size >= 24:
        d.rectangle((b0, b0, b1, b1), outline=STEEL_LIGHT + (255,))
        for x, y in [(b0, b0), (b1, b0), (b0, b1), (b1, b1)]:
            img.putpixel((x, y), STEEL_LIGHT + (110,))
    span = b1 - b0 + 1
    # The bolt is drawn large and scaled onto the die. Its proportions per
    # size were picked by eye so its steps fall on whole pixels; only pixels
    # it barely covers keep a soft tone.
    bw_f, bh_f = {16: (0.70, 0.85), 24: (0.60, 0.78)}.get(size, (0.62, 0.80))
    s = 16
    big = Image.new("L", (span * s, span * s), 0)
    bw, bh = span * bw_f, span * bh_f
    pts = bolt_points((span - bw) / 2 * s, (span - bh) / 2 * s, bw * s, bh * s)
    ImageDraw.Draw(big).polygon(pts, fill=255)
    small = big.resize((span, span), Image.BOX)
    small = small.point(lambda v: 0 if v < 64 else 255 if v > 100 else v)
    layer = vertical_gradient(span, span, [(0, BOLT_TOP), (1, BOLT_BOTTOM)], "RGBA")
    img.paste(layer, (b0, b0), small)
    return img


def icons():
    out = {}
    for size, pins in [(128, 7), (64, 6), (48, 5)]:
        out[size] = draw_chip(size, pins)
    for size in (32, 24, 16):
        out[size] = pixel_chip(size)
    for size, img in out.items():
        img.save(os.path.join(OUT, "icon-%d.png" % size), optimize=True)
    # Windows icon with every size, each taken from the image drawn for it.
    out[128].save(os.path.join(OUT, "brontel.ico"), format="ICO",
             sizes=[(s, s) for s in sorted(out)], append_images=[out[s] for s in sorted(out) if s != 128])
    return out


# ---------------------------------------------------------------------------

def save_jpeg(img, name):
    # No chroma subsampling: the pictures are small and colour edges matter.
    img.convert("RGB").save(os.path.join(OUT, name), "JPEG", quality=94, subsampling=0, optimize=True)


def logo():
    """185 x 35 on the button face: emblem and the product name.

    The logo sits at the top right of the window, so its content is set
    against the right edge.
    """
    s = 4
    W, H = 185, 35
    img = Image.new("RGB", (W * s, H * s), BUTTON_FACE)
    d = ImageDraw.Draw(img)
    f = font("LiberationSans-Bold.ttf", 30 * s)
    text = "Brontel"
    box = d.textbbox((0, 0), text, font=f)
    tw = box[2] - box[0]
    x = W * s - 4 * s - tw - box[0]
    y = 4 * s - box[1]                      # cap top 4 px down
    chip_size = 31
    chip_x = x + box[0] - 7 * s - chip_size * s
    chip = draw_chip(chip_size, 4).resize((chip_size * s, chip_size * s), Image.LANCZOS)
    img.paste(chip, (int(chip_x), 2 * s), chip)
    # Name in slate, with a hairline accent underneath.
    mask = shape_mask(img.size, lambda m: m.text((x, y), text, font=f, fill=255))
    fill_shape(img, mask, vertical_gradient(W * s, H * s, [(0, STEEL), (0.75, SLATE_DARK), (1, SLATE_DARK)]))
    bar = Image.new("RGB", (int(tw), int(1.6 * s)), ROSE)
    accent = Image.new("L", bar.size, 0)
    ad = ImageDraw.Draw(accent)
    for i in range(bar.size[0]):
        # Fades out to the right.
        ad.line([(i, 0), (i, bar.size[1])], fill=int(255 * (1 - i / bar.size[0]) ** 0.7))
    img.paste(bar, (int(x + box[0]), 30 * s), accent)
    return downscale(img, (W, H))


def chart_background():
    """White with the faint emblem low on the right, clear of the clipped edge."""
    W, H = 263, 135
    s = 4
    img = Image.new("RGB", (W * s, H * s), (255, 255, 255))
    tint = (226, 232, 240)
    tint_dark = (214, 222, 232)
    size = 96
    ox, oy = 257 - size - 8, 129 - size - 6
    S = size * s
    x0, y0 = ox * s, oy * s
    d = ImageDraw.Draw(img)
    pin_len = S * 0.14
    b0, b1 = pin_len, S - pin_len
    span = b1 - b0
    pins = 6
    pitch = span / (pins + 0.6)
    pw = pitch * 0.5
    for i in range(pins):
        c = b0 + pitch * (0.8 + i)
        for box in [(c - pw / 2, S * 0.03, c + pw / 2, b0),
                    (c - pw / 2, b1, c + pw / 2, S * 0.97),
                    (S * 0.03, c - pw / 2, b0, c + pw / 2),
                    (b1, c - pw / 2, S * 0.97, c + pw / 2)]:
            d.rounded_rectangle((x0 + box[0], y0 + box[1], x0 + box[2], y0 + box[3]),
                                radius=pw * 0.3, fill=tint)
    d.rounded_rectangle((x0 + b0, y0 + b0, x0 + b1, y0 + b1), radius=span * 0.12,
                        fill=(240, 243, 247), outline=tint, width=int(S * 0.03))
    bw, bh = span * 0.56, span * 0.74
    pts = bolt_points(x0 + b0 + (span - bw) / 2, y0 + b0 + (span - bh) / 2, bw, bh)
    d.polygon(pts, fill=tint_dark)
    return downscale(img, (W, H))


def bar(top, stops, bottom):
    """4 x 22 bar shading, stretched sideways when shown: light at the top,
    deep at the base."""
    return vertical_gradient(4, 22, [(0, top)] + stops + [(1, bottom)])


def save_result():
    """16 x 16: database cylinder with a green plus in the corner."""
    s = 8
    S = 16 * s
    img = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # Edges sit on whole pixels so the 1-pixel outline stays sharp.
    x0, x1 = 1 * s, 13 * s
    top = (x0, 1 * s, x1, 6 * s)
    bottom = (x0, 10 * s, x1, 15 * s)
    dark = (30, 44, 60, 255)
    silhouette = shape_mask((S, S), lambda m: (
        m.ellipse(top, fill=255), m.ellipse(bottom, fill=255),
        m.rectangle((x0, 3.5 * s, x1, 12.5 * s), fill=255)))
    inner = silhouette.filter(ImageFilter.MinFilter(2 * s + 1))
    fill_shape(img, silhouette, dark)
    # Side shaded left to right like a metal can.
    side = Image.new("RGBA", (S, S))
    sd = ImageDraw.Draw(side)
    for x in range(S):
        t = (x - x0) / (x1 - x0)
        c = ramp([(0, (76, 110, 146)), (0.32, (164, 194, 224)), (1, (48, 72, 100))], max(0, min(1, t)))
        sd.line([(x, 0), (x, S)], fill=c + (255,))
    fill_shape(img, inner, side)
    # Seams between the disks.
    for y in (4, 7):
        d.arc((x0, y * s, x1, (y + 5) * s), 15, 165, fill=dark, width=s)
    # Top face.
    d.ellipse(top, fill=(206, 224, 242, 255), outline=dark, width=s)
    small = img.resize((16, 16), Image.BOX)
    # The plus is set on whole pixels: a dark outline, then green.
    p = ImageDraw.Draw(small)
    outline = (24, 90, 30, 255)
    green = (74, 184, 64, 255)
    cx, cy = 12, 12   # centre pixel pair 11..12
    p.rectangle((cx - 2, cy - 4, cx + 1, cy + 3), fill=outline)
    p.rectangle((cx - 4, cy - 2, cx + 3, cy + 1), fill=outline)
    p.rectangle((cx - 1, cy - 3, cx, cy + 2), fill=green)
    p.rectangle((cx - 3, cy - 1, cx + 2, cy), fill=green)
    # A lighter top-left on the plus for a bit of relief.
    for xy in [(cx - 1, cy - 3), (cx - 3, cy - 1)]:
        small.putpixel(xy, (140, 222, 120, 255))
    return small


def about_banner():
    """364 x 132: deep slate band, emblem, name and a Russian subtitle."""
    W, H = 364, 132
    s = 3
    img = vertical_gradient(W * s, H * s, [(0, (52, 74, 98)), (0.55, (33, 46, 60)), (1, SLATE_DARK)])
    d = ImageDraw.Draw(img)
    # Faint circuit traces on the right for texture.
    trace = (58, 80, 104)
    for y, x_turn, rise in [(26, 262, 14), (46, 282, 22), (96, 250, -16), (112, 300, -20), (70, 318, 0)]:
        pts = [(W * s, y * s), (x_turn * s, y * s), ((x_turn - abs(rise)) * s, (y - rise) * s), ((x_turn - abs(rise) - 30) * s, (y - rise) * s)]
        d.line(pts, fill=trace, width=2 * s, joint="curve")
        ex, ey = pts[-1]
        d.ellipse((ex - 3 * s, ey - 3 * s, ex + 3 * s, ey + 3 * s), outline=trace, width=2 * s)
    # Emblem.
    chip = draw_chip(92, 6).resize((92 * s, 92 * s), Image.LANCZOS)
    img.paste(chip, (22 * s, 20 * s), chip)
    # Name.
    f = font("LiberationSans-Bold.ttf", 50 * s)
    x = 132 * s
    d.text((x + s, 26 * s + 2 * s), "Brontel", font=f, fill=(16, 22, 28))
    d.text((x, 26 * s), "Brontel", font=f, fill=(255, 255, 255))
    # Accent line and subtitle.
    d.rectangle((x + 2 * s, 86 * s, x + 2 * s + 46 * s, 88 * s), fill=BOLT_BOTTOM)
    fs = font("DejaVuSans.ttf", 11 * s)
    d.text((x + 2 * s, 95 * s), "Тест производительности процессора", font=fs, fill=(200, 214, 228))
    # Thin warm line along the bottom edge.
    d.rectangle((0, H * s - 3 * s, W * s, H * s), fill=BOLT_BOTTOM)
    d.rectangle((0, H * s - 3 * s, W * s, H * s - 2 * s), fill=BOLT_TOP)
    return downscale(img, (W, H))


# The flame is shown with its background made transparent: the program takes
# the bottom-left pixel as the transparent colour. That colour is the button
# face (240, 240, 240), so the soft edges also blend with the window.
BURN_BACKGROUND = BUTTON_FACE


def burn():
    """68 x 113 flame with the word "Burn"."""
    W, H = 68, 113
    s = 4
    img = Image.new("RGB", (W * s, H * s), BURN_BACKGROUND)

    def tongue(cx, base, width, height, lean, fullness=1.0):
        # Round bottom, body narrowing to a sharp tip that curls sideways.
        m = Image.new("L", img.size, 0)
        md = ImageDraw.Draw(m)
        r = width / 2
        md.ellipse((cx - r, base - 2 * r, cx + r, base), fill=255)
        left, right = [], []
        steps = 80
        for i in range(steps + 1):
            t = i / steps
            y = base - r - t * (height - r)
            half = r * (1 - t) ** (0.9 * fullness) * (1 + 0.18 * math.sin(math.pi * t))
            bend = lean * t ** 1.8
            left.append((cx + bend - half, y))
            right.append((cx + bend + half, y))
        md.polygon(left + right[::-1], fill=255)
        return m.filter(ImageFilter.GaussianBlur(s * 0.5))

    def union(*masks):
        out = masks[0]
        for m in masks[1:]:
            out = ImageChops.lighter(out, m)
        return out

    base = 85 * s
    cx = 34 * s
    outer = union(
        tongue(cx, base, 50 * s, 78 * s, 5 * s),
        tongue(cx - 13 * s, base - 6 * s, 20 * s, 52 * s, -9 * s),
        tongue(cx + 13 * s, base - 6 * s, 18 * s, 44 * s, 9 * s),
        tongue(cx - 4 * s, base - 20 * s, 14 * s, 58 * s, -7 * s))
    middle = union(
        tongue(cx + 1 * s, base - 2 * s, 36 * s, 58 * s, 4 * s),
        tongue(cx - 8 * s, base - 8 * s, 14 * s, 38 * s, -6 * s))
    inner = tongue(cx + 1 * s, base - 3 * s, 20 * s, 36 * s, 2 * s, 1.2)

    # Red at the tips, warming towards the base; the core is hottest low down.
    fill_shape(img, outer, vertical_gradient(W * s, H * s, [(0, (196, 28, 20)), (0.45, (224, 52, 22)), (0.75, (232, 70, 24)), (1, (232, 70, 24))]))
    fill_shape(img, middle, vertical_gradient(W * s, H * s, [(0.2, (246, 120, 28)), (0.7, (252, 150, 36)), (1, (252, 150, 36))]))
    fill_shape(img, inner, vertical_gradient(W * s, H * s, [(0.35, (255, 210, 70)), (0.7, (255, 246, 190)), (1, (255, 246, 190))]))

    f = font("LiberationSans-Bold.ttf", 21 * s)
    text = "Burn"
    d = ImageDraw.Draw(img)
    box = d.textbbox((0, 0), text, font=f)
    tx = (W * s - (box[2] - box[0])) / 2 - box[0]
    ty = 110 * s - box[3]
    mask = shape_mask(img.size, lambda m: m.text((tx, ty), text, font=f, fill=255))
    fill_shape(img, mask, vertical_gradient(W * s, H * s, [(0.78, (222, 70, 24)), (0.97, (140, 20, 14)), (1, (140, 20, 14))]))
    return downscale(img, (W, H))


def main():
    os.makedirs(OUT, exist_ok=True)
    icons()
    save_jpeg(logo(), "logo.jpg")
    save_jpeg(chart_background(), "chart-background.jpg")
    save_jpeg(bar((255, 235, 236), [(0.30, (226, 168, 186)), (0.55, (160, 92, 122)), (0.80, (88, 52, 76))],
                  (40, 31, 40)), "bar-user.jpg")
    save_jpeg(bar((255, 255, 255), [(0.30, (192, 208, 224)), (0.55, (112, 136, 160)), (0.80, (58, 74, 92))],
                  (27, 37, 46)), "bar-reference.jpg")
    save_result().save(os.path.join(OUT, "save-result.png"), optimize=True)
    save_jpeg(about_banner(), "about-banner.jpg")
    flame = burn()
    # The program reads the transparent colour from this pixel; keep it exact.
    flame.putpixel((0, flame.size[1] - 1), BURN_BACKGROUND)
    flame.save(os.path.join(OUT, "burn.bmp"), "BMP")


if __name__ == "__main__":
    main()
