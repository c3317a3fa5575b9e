#!/usr/bin/python3
"""Makes the launcher's bundled images and sounds under resources/.

Everything is drawn from code with a fixed random seed, so a run gives the
same files again. Change a colour or a size here and run
  tools/launcher-data/generate.py
from the repository root; then commit the changed files under resources/.

Needs Debian's python3-pil and python3-numpy, and the Open Sans font that
ships in resources/fonts/.
"""
import io
import math
import os
import struct
import sys
import wave

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "resources")
IMG = os.path.join(RES, "launcher", "images")
SND = os.path.join(RES, "launcher", "sounds")
FONT_BOLD = os.path.join(RES, "fonts", "OpenSans-Bold.ttf")
FONT_SEMI = os.path.join(RES, "fonts", "OpenSans-Semibold.ttf")
# The program's icon for Windows (compiled into the exe); the window icon
# is a PNG in the data tree.
ICO = os.path.join(ROOT, "launcher", "win32", "tg-launcher.ico")
ICO_SIZES = (16, 24, 32, 48, 64, 256)
WINDOW_ICON_SIZE = 64

# Window layout shared with the scene files (logical pixels).
W, H = 960, 540
BUTTON_W, BUTTON_H = 380, 54
LANG_W, LANG_H = 150, 40
PANEL = (270, 176, 690, 516)  # left, top, right, bottom of the menu panel


def save(img, name):
    os.makedirs(IMG, exist_ok=True)
    img.save(os.path.join(IMG, name), optimize=True)


def vertical_gradient(w, h, top, bottom):
    t = np.linspace(0.0, 1.0, h)[:, None, None]
    top = np.array(top, dtype=np.float64)[None, None, :]
    bottom = np.array(bottom, dtype=np.float64)[None, None, :]
    return np.repeat(top * (1 - t) + bottom * t, w, axis=1)


def ridge(w, base, amplitude, seed, octaves=5):
    """A mountain outline: heights per column from summed sines."""
    rng = np.random.default_rng(seed)
    x = np.arange(w, dtype=np.float64)
    y = np.full(w, float(base))
    for o in range(octaves):
        freq = (o + 1) ** 1.7 / w * 2 * math.pi * 1.3
        y += amplitude / (o + 1) ** 1.2 * np.sin(x * freq + rng.uniform(0, 2 * math.pi))
    return y


def background():
    rng = np.random.default_rng(7)
    sky = vertical_gradient(W, H, (9, 16, 40), (58, 36, 84))
    # A warm glow low on the horizon, behind the mountains.
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float64)
    glow = np.exp(-(((xx - W * 0.5) / (W * 0.55)) ** 2 + ((yy - H * 0.78) / (H * 0.32)) ** 2))
    sky += glow[:, :, None] * np.array([150, 70, 60])[None, None, :]
    # Stars, fainter towards the horizon.
    for _ in range(260):
        x, y = rng.integers(0, W), rng.integers(0, int(H * 0.6))
        b = rng.uniform(90, 255) * (1 - y / (H * 0.75))
        sky[y, x] = np.maximum(sky[y, x], b)
        if b > 200 and x + 1 < W and y + 1 < H:
            sky[y, x + 1] = np.maximum(sky[y, x + 1], b * 0.5)
            sky[y + 1, x] = np.maximum(sky[y + 1, x], b * 0.5)
    img = Image.fromarray(np.clip(sky, 0, 255).astype(np.uint8), "RGB").convert("RGBA")

    # Three mountain ranges, darker and sharper towards the viewer.
    layers = [(H * 0.62, 38, 11, (44, 34, 78)), (H * 0.72, 30, 23, (30, 24, 56)), (H * 0.84, 22, 5, (16, 14, 34))]
    for base, amp, seed, colour in layers:
        heights = ridge(W, base, amp, seed)
        mask = Image.new("L", (W, H), 0)
        d = ImageDraw.Draw(mask)
        d.polygon([(0, H)] + [(x, float(heights[x])) for x in range(W)] + [(W - 1, H)], fill=255)
        img.paste(Image.new("RGBA", (W, H), colour + (255,)), (0, 0), mask)

    # Vignette.
    v = ((xx - W / 2) / (W / 2)) ** 2 + ((yy - H / 2) / (H / 2)) ** 2
    shade = np.clip(1.0 - 0.35 * v, 0.45, 1.0)
    arr = np.asarray(img).astype(np.float64)
    arr[:, :, :3] *= shade[:, :, None]
    img = Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGBA")

    # The translucent menu panel with a soft shadow and a thin light rim.
    shadow = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    ImageDraw.Draw(shadow).rounded_rectangle((PANEL[0] + 4, PANEL[1] + 8, PANEL[2] + 4, PANEL[3] + 8), 18, fill=(0, 0, 0, 140))
    img = Image.alpha_composite(img, shadow.filter(ImageFilter.GaussianBlur(10)))
    panel = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    pd = ImageDraw.Draw(panel)
    pd.rounded_rectangle(PANEL, 18, fill=(12, 14, 32, 175), outline=(150, 160, 220, 110), width=2)
    img = Image.alpha_composite(img, panel)
    save(img.convert("RGB"), "background.png")


def text_image(text, font_path, size, fill, shadow=(0, 0, 0, 170), pad=12, gradient=None):
    font = ImageFont.truetype(font_path, size)
    box = font.getbbox(text)
    w, h = box[2] - box[0] + 2 * pad, box[3] - box[1] + 2 * pad
    origin = (pad - box[0], pad - box[1])
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    sh = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(sh).text((origin[0] + 2, origin[1] + 3), text, font=font, fill=shadow)
    img = Image.alpha_composite(img, sh.filter(ImageFilter.GaussianBlur(3)))
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).text(origin, text, font=font, fill=255)
    if gradient:
        colour = Image.fromarray(vertical_gradient(w, h, gradient[0], gradient[1]).astype(np.uint8), "RGB").convert("RGBA")
    else:
        colour = Image.new("RGBA", (w, h), fill)
    img.paste(colour, (0, 0), mask)
    return img


def titles():
    gold = ((255, 236, 170), (236, 160, 60))
    for lang, sub in (("hun", "Játékgyűjtemény"), ("eng", "Game Collection")):
        big = text_image("TAVIK", FONT_BOLD, 86, None, gradient=gold)
        small = text_image(sub, FONT_SEMI, 26, (215, 222, 255, 255))
        w = max(big.width, small.width)
        img = Image.new("RGBA", (w, big.height + small.height - 12), (0, 0, 0, 0))
        img.alpha_composite(big, ((w - big.width) // 2, 0))
        img.alpha_composite(small, ((w - small.width) // 2, big.height - 12))
        save(img, "title_%s.png" % lang)


def button_look(w, h, top, bottom, rim, rim_width, glow=None, shift=0):
    """One button face: rounded, vertical gradient, rim, optional outer glow."""
    margin = 6
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    face = (margin, margin + shift, w - margin - 1, h - margin - 1 + min(shift, 0))
    if glow:
        g = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        ImageDraw.Draw(g).rounded_rectangle(face, 12, outline=glow, width=4)
        img = Image.alpha_composite(img, g.filter(ImageFilter.GaussianBlur(3)))
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle(face, 12, fill=255)
    grad = Image.fromarray(vertical_gradient(w, h, top, bottom).astype(np.uint8), "RGB").convert("RGBA")
    img.paste(grad, (0, 0), mask)
    d = ImageDraw.Draw(img)
    # A thin highlight along the top edge gives the face some depth.
    d.line((face[0] + 12, face[1] + 2, face[2] - 12, face[1] + 2), fill=(255, 255, 255, 60), width=1)
    d.rounded_rectangle(face, 12, outline=rim, width=rim_width)
    return img


def buttons():
    looks = [
        button_look(BUTTON_W, BUTTON_H, (52, 64, 118), (30, 36, 74), (120, 134, 200, 255), 2),
        button_look(BUTTON_W, BUTTON_H, (86, 104, 182), (48, 58, 120), (255, 208, 110, 255), 2, glow=(255, 190, 90, 200)),
        button_look(BUTTON_W, BUTTON_H, (26, 30, 64), (44, 52, 100), (255, 208, 110, 255), 3, shift=2),
    ]
    sheet = Image.new("RGBA", (BUTTON_W, BUTTON_H * 3), (0, 0, 0, 0))
    for i, look in enumerate(looks):
        sheet.alpha_composite(look, (0, BUTTON_H * i))
    save(sheet, "menu_button.png")


def flag_hun(w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i, c in enumerate(((206, 41, 57), (255, 255, 255), (71, 112, 80))):
        d.rectangle((0, i * h // 3, w - 1, (i + 1) * h // 3 - 1), fill=c + (255,))
    return img


def flag_eng(w, h):
    """A simplified cross flag for English."""
    img = Image.new("RGBA", (w, h), (1, 33, 105, 255))
    d = ImageDraw.Draw(img)
    d.line((0, 0, w, h), fill=(255, 255, 255, 255), width=5)
    d.line((0, h, w, 0), fill=(255, 255, 255, 255), width=5)
    d.line((0, 0, w, h), fill=(200, 16, 46, 255), width=2)
    d.line((0, h, w, 0), fill=(200, 16, 46, 255), width=2)
    d.rectangle((w // 2 - 4, 0, w // 2 + 4, h), fill=(255, 255, 255, 255))
    d.rectangle((0, h // 2 - 4, w, h // 2 + 4), fill=(255, 255, 255, 255))
    d.rectangle((w // 2 - 2, 0, w // 2 + 2, h), fill=(200, 16, 46, 255))
    d.rectangle((0, h // 2 - 2, w, h // 2 + 2), fill=(200, 16, 46, 255))
    return img


def language_buttons():
    font = ImageFont.truetype(FONT_SEMI, 17)
    for name, flag, text in (("lang_hun", flag_hun, "Magyar"), ("lang_eng", flag_eng, "English")):
        looks = [
            button_look(LANG_W, LANG_H, (40, 48, 92), (24, 28, 60), (120, 134, 200, 255), 2),
            button_look(LANG_W, LANG_H, (76, 92, 166), (44, 52, 110), (255, 208, 110, 255), 2, glow=(255, 190, 90, 200)),
            button_look(LANG_W, LANG_H, (22, 26, 56), (40, 46, 92), (255, 208, 110, 255), 3, shift=2),
        ]
        sheet = Image.new("RGBA", (LANG_W, LANG_H * 3), (0, 0, 0, 0))
        for i, look in enumerate(looks):
            f = flag(30, 18)
            shift = 2 if i == 2 else 0
            look.alpha_composite(f, (18, (LANG_H - 18) // 2 + shift))
            d = ImageDraw.Draw(look)
            d.rectangle((18, (LANG_H - 18) // 2 + shift, 47, (LANG_H - 18) // 2 + 17 + shift), outline=(0, 0, 0, 120))
            box = font.getbbox(text)
            ty = (LANG_H - (box[3] - box[1])) // 2 - box[1] + shift
            d.text((58, ty), text, font=font, fill=(240, 242, 255, 255))
            sheet.alpha_composite(look, (0, LANG_H * i))
        save(sheet, name + ".png")


# The dialog frame: corners of DIALOG_CORNER pixels around a one-pixel
# middle row and column, which the dialog builder stretches.
DIALOG_CORNER = 16
DIALOG_BUTTON_W, DIALOG_BUTTON_H = 150, 40


def dialog_frame():
    """The frame's pieces, and beside them one pixel of the shade laid over
    the menu while the dialog is open."""
    c = DIALOG_CORNER
    side = 2 * c + 1
    big = 4  # drawn large and scaled down, so the rounded rim is smooth
    frame = Image.new("RGBA", (side * big, side * big), (0, 0, 0, 0))
    d = ImageDraw.Draw(frame)
    d.rounded_rectangle((0, 0, side * big - 1, side * big - 1), 12 * big, fill=(18, 20, 46, 255),
                        outline=(255, 208, 110, 255), width=2 * big)
    img = Image.new("RGBA", (side + 1, side), (0, 0, 0, 0))
    img.paste(frame.resize((side, side), Image.LANCZOS), (0, 0))
    img.putpixel((side, 0), (4, 5, 14, 150))
    save(img, "dialog_frame.png")


def dialog_button():
    looks = [
        button_look(DIALOG_BUTTON_W, DIALOG_BUTTON_H, (52, 64, 118), (30, 36, 74), (120, 134, 200, 255), 2),
        button_look(DIALOG_BUTTON_W, DIALOG_BUTTON_H, (86, 104, 182), (48, 58, 120), (255, 208, 110, 255), 2,
                    glow=(255, 190, 90, 200)),
        button_look(DIALOG_BUTTON_W, DIALOG_BUTTON_H, (26, 30, 64), (44, 52, 100), (255, 208, 110, 255), 3, shift=2),
    ]
    sheet = Image.new("RGBA", (DIALOG_BUTTON_W, DIALOG_BUTTON_H * 3), (0, 0, 0, 0))
    for i, look in enumerate(looks):
        sheet.alpha_composite(look, (0, DIALOG_BUTTON_H * i))
    save(sheet, "dialog_button.png")


def icon_image(size):
    """The program's icon at one size: the title's gold T on the menu's night
    sky. Drawn for each size, not scaled from one picture, so that the
    letter's strokes sit on whole pixels and stay crisp down to 16 px."""
    ss = 4  # background supersampling
    big = size * ss
    margin = 0 if size <= 24 else size / 32
    radius = max(2.0, size * 0.19)
    sky = vertical_gradient(big, big, (9, 16, 40), (58, 36, 84))
    yy, xx = np.mgrid[0:big, 0:big].astype(np.float64) / big
    glow = np.exp(-(((xx - 0.5) / 0.6) ** 2 + ((yy - 0.92) / 0.35) ** 2))
    sky += glow[:, :, None] * np.array([150, 70, 60])[None, None, :]
    if size >= 48:
        rng = np.random.default_rng(11)
        for _ in range(size // 5):
            x, y = rng.uniform(0.1, 0.9), rng.uniform(0.08, 0.5)
            r = big / 256 * rng.uniform(1.0, 2.2)
            star = np.exp(-(((xx - x) * big / r) ** 2 + ((yy - y) * big / r) ** 2))
            sky += star[:, :, None] * rng.uniform(120, 230)
    img = Image.fromarray(np.clip(sky, 0, 255).astype(np.uint8), "RGB").convert("RGBA")
    # Two mountain ranges along the bottom, as on the menu.
    for base, amp, seed, colour in ((0.74, 0.07, 11, (44, 34, 78)), (0.84, 0.05, 23, (22, 19, 46))):
        heights = ridge(big, base * big, amp * big, seed, octaves=3)
        mask = Image.new("L", (big, big), 0)
        ImageDraw.Draw(mask).polygon([(0, big)] + [(x, float(heights[x])) for x in range(big)] + [(big - 1, big)], fill=255)
        img.paste(Image.new("RGBA", (big, big), colour + (255,)), (0, 0), mask)
    shape = Image.new("L", (big, big), 0)
    m, r = margin * ss, radius * ss
    ImageDraw.Draw(shape).rounded_rectangle((m, m, big - 1 - m, big - 1 - m), r, fill=255)
    img.putalpha(shape)
    if size >= 32:
        rim = Image.new("RGBA", (big, big), (0, 0, 0, 0))
        ImageDraw.Draw(rim).rounded_rectangle((m, m, big - 1 - m, big - 1 - m), r, outline=(150, 160, 220, 150), width=ss * max(1, size // 48))
        img = Image.alpha_composite(img, rim)
    img = img.resize((size, size), Image.Resampling.LANCZOS)

    # The T, laid out on whole pixels of this size.
    def px(f):
        return int(round(f * size))

    bar_top, bar_h = px(0.17), max(3, px(0.16))
    bar_l, bar_r = px(0.18), size - px(0.18)
    stem_w = max(4, px(0.24))
    stem_w += (size - stem_w) % 2  # centred exactly
    stem_l = (size - stem_w) // 2
    stem_b = size - px(0.15)
    letter = Image.new("L", (size, size), 0)
    d = ImageDraw.Draw(letter)
    d.rectangle((bar_l, bar_top, bar_r - 1, bar_top + bar_h - 1), fill=255)
    d.rectangle((stem_l, bar_top, stem_l + stem_w - 1, stem_b - 1), fill=255)
    # A dark drop shadow lifts the letter off the sky.
    off = max(1, size // 32)
    shadow = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    shadow.paste(Image.new("RGBA", (size, size), (0, 0, 0, 190)), (off, off), letter)
    if size >= 48:
        shadow = shadow.filter(ImageFilter.GaussianBlur(size / 64))
    img = Image.alpha_composite(img, shadow)
    gold = vertical_gradient(size, size, (255, 236, 170), (236, 160, 60))
    ramp = np.clip((np.arange(size) - bar_top) / max(1, stem_b - bar_top), 0, 1)[:, None, None]
    gold = np.array((255, 236, 170))[None, None, :] * (1 - ramp) + np.array((236, 160, 60))[None, None, :] * ramp
    gold = np.repeat(gold, size, axis=1)
    img.paste(Image.fromarray(gold.astype(np.uint8), "RGB").convert("RGBA"), (0, 0), letter)
    return img


def ico_entry_dib(img):
    """A 32-bit icon entry: bottom-up BGRA rows and an AND mask that marks the
    transparent pixels, as older Windows versions read them."""
    w, h = img.size
    rgba = np.asarray(img.convert("RGBA"))
    bgra = rgba[::-1, :, [2, 1, 0, 3]].tobytes()
    mask_row = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in rgba[::-1]:
        bits = np.packbits(row[:, 3] == 0).tobytes()
        mask += bits + bytes(mask_row - len(bits))
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(bgra) + len(mask), 0, 0, 0, 0)
    return header + bgra + bytes(mask)


def write_ico(path, images):
    """An .ico holding every size; 256 px as PNG, the smaller ones as DIBs."""
    entries = []
    for img in images:
        if img.width >= 256:
            buffer = io.BytesIO()
            img.save(buffer, "png", optimize=True)
            entries.append((img.width, buffer.getvalue()))
        else:
            entries.append((img.width, ico_entry_dib(img)))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, data in entries:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(out + b"".join(data for _, data in entries))


def icons():
    images = [icon_image(size) for size in ICO_SIZES]
    write_ico(ICO, images)
    save(icon_image(WINDOW_ICON_SIZE), "icon.png")


def click_sound():
    """A short soft click: a decaying 1.6 kHz blip over a quick noise burst."""
    rate = 22050
    n = int(rate * 0.07)
    t = np.arange(n) / rate
    rng = np.random.default_rng(3)
    tone = np.sin(2 * math.pi * 1600 * t) * np.exp(-t * 70)
    noise = rng.uniform(-1, 1, n) * np.exp(-t * 400) * 0.4
    samples = np.clip((tone + noise) * 0.5, -1, 1)
    os.makedirs(SND, exist_ok=True)
    with wave.open(os.path.join(SND, "click.wav"), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


def main():
    for f in (FONT_BOLD, FONT_SEMI):
        if not os.path.exists(f):
            sys.exit("missing font: %s" % f)
    background()
    titles()
    buttons()
    language_buttons()
    dialog_frame()
    dialog_button()
    icons()
    click_sound()


if __name__ == "__main__":
    main()
