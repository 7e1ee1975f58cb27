#!/usr/bin/python3
"""Draws the panel's skin around the rectangles of Surface.ini.

    draw_skin.py Surface.ini BITMAPS-FOLDER CURSOR-FILE
"""

import configparser
import math
import struct
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

OVERSAMPLING = 4
FRAME = 3
RING_MASK_SIZE = (121, 121)
KNOB_SWEEP = 300

FRAME_COLOUR = (12, 14, 18)
PANEL = (26, 30, 37)
CARD = (35, 40, 49)
EDGE = (56, 63, 76)
WELL = (13, 16, 21)
GRID = (30, 36, 46)
FACE = (53, 60, 73)
FACE_EDGE = (79, 88, 105)
TEXT = (226, 232, 240)
DIM_TEXT = (146, 157, 175)
BAR = (190, 198, 210)
BAR_PRESSED = (150, 161, 178)
TEMPO = (72, 198, 238)
PITCH = (255, 176, 72)
POWER = (88, 220, 140)
BYPASS = (255, 116, 96)


class Layout:
    """The numbers of Surface.ini."""

    def __init__(self, path):
        self.ini = configparser.ConfigParser()
        self.ini.read(path)

    def __call__(self, key, section="timeprocessor"):
        return tuple(int(number) for number in self.ini[section][key].split(","))

    def field(self, key):
        left, top, right, bottom = self(key)
        return left, top + 5, right + 1, bottom + 1


class Canvas:
    """Shapes are drawn oversampled for smooth edges; texts go on last, at their own size, to stay crisp."""

    def __init__(self, background):
        self.large = background.resize([side * OVERSAMPLING for side in background.size], Image.Resampling.NEAREST)
        self.draw = ImageDraw.Draw(self.large)
        self.texts = []

    @staticmethod
    def _scaled(rect):
        left, top, right, bottom = (round(edge * OVERSAMPLING) for edge in rect)
        return left, top, right - 1, bottom - 1

    def box(self, rect, fill, edge=None, radius=0):
        self.draw.rounded_rectangle(self._scaled(rect), radius * OVERSAMPLING, fill, edge, OVERSAMPLING)

    def disc(self, middle, radius, fill):
        self.draw.ellipse(self._scaled(grown(middle * 2, radius)), fill)

    def line(self, start, end, colour, width):
        points = [coordinate * OVERSAMPLING - 0.5 for coordinate in start + end]
        self.draw.line(points, colour, round(width * OVERSAMPLING))
        for point in start, end:
            self.disc(point, width / 2, colour)

    def arc(self, middle, radius, first, last, colour, width):
        """Angles are degrees clockwise from straight up."""
        bounds = self._scaled(grown(middle * 2, radius + width / 2))
        self.draw.arc(bounds, first - 90, last - 90, colour, round(width * OVERSAMPLING))
        for angle in first, last:
            self.disc(polar(middle, radius, angle), width / 2, colour)

    def text(self, position, text, colour, size, anchor="mm", weight="Regular"):
        self.texts.append((position, text, colour, ImageFont.truetype(f"LiberationSans-{weight}.ttf", size), anchor))

    def finish(self):
        image = self.large.reduce(OVERSAMPLING)
        for position, *text in self.texts:
            ImageDraw.Draw(image).text([round(coordinate) for coordinate in position], *text)
        return image


def centre(rect):
    return (rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2


def size_of(rect):
    return rect[2] - rect[0], rect[3] - rect[1]


def grown(rect, amount):
    return rect[0] - amount, rect[1] - amount, rect[2] + amount, rect[3] + amount


def polar(middle, radius, angle):
    return middle[0] + radius * math.sin(math.radians(angle)), middle[1] - radius * math.cos(math.radians(angle))


def mix(first, second, share):
    return tuple(round(a + (b - a) * share) for a, b in zip(first, second))


def draw_button(canvas, rect, accent, lit):
    """Answers the colour for what goes on the button."""
    canvas.box(rect, accent if lit else FACE, mix(accent, TEXT, 0.4) if lit else FACE_EDGE, 5)
    return WELL if lit else TEXT


def draw_header(canvas, layout, lit):
    power = layout("PowerBtn")
    x, y = centre(power)
    ink = draw_button(canvas, power, POWER, lit)
    canvas.arc((x, y + 0.5), 6.5, 40, 320, ink, 2)
    canvas.line((x, y - 7.5), (x, y - 0.5), ink, 2)
    canvas.text((power[2] + 74, y), "Tempo", TEMPO, 19, "rm", "Bold")
    canvas.text((power[2] + 74, y), "Pitch", PITCH, 19, "lm", "Bold")

    preset = layout("PresetBtn")
    x, y = centre(preset)
    canvas.box((layout("PresetTxt")[0] - 4, *preset[1:]), WELL, EDGE, 5)
    ink = draw_button(canvas, preset, TEMPO, lit)
    for side in -4, 4:
        canvas.line((x + side, y - 2), (x, y + 2.5), ink, 2)

    for caption, accent in ("Bypass", BYPASS), ("Setup", TEMPO), ("Find", TEMPO), ("Reset", TEMPO):
        rect = layout(caption + "Btn")
        canvas.text(centre(rect), caption, draw_button(canvas, rect, accent, lit), 12, weight="Bold")


def draw_card(canvas, layout, left, right):
    canvas.box((left, layout("PowerBtn")[3] + 10, right, layout("border")[3] - 12), CARD, EDGE, 7)


def draw_dial(canvas, middle, radius):
    """The part of a knob that stands still."""
    for tick in range(-KNOB_SWEEP // 2, KNOB_SWEEP // 2 + 1, KNOB_SWEEP // 12):
        canvas.disc(polar(middle, radius - 3, tick), 1.1 if tick else 1.8, FACE_EDGE if tick else TEXT)
    canvas.arc(middle, radius - 11, -KNOB_SWEEP / 2, KNOB_SWEEP / 2, WELL, 5)
    body = radius - 19
    canvas.disc((middle[0], middle[1] + 2), body + 1.5, mix(CARD, WELL, 0.7))
    canvas.disc(middle, body, FACE_EDGE)
    # Ever smaller and lighter discs, drifting upward, make a dome lit from above.
    for step in range(28):
        shade = mix(mix(CARD, FACE, 0.5), FACE_EDGE, math.sin(step / 28 * math.pi / 2) * 0.85)
        canvas.disc((middle[0], middle[1] - step * 0.5), body - 1.2 - step, shade)


def draw_knob_card(canvas, layout, section, field_key, accent, legends):
    title, lowest, highest, unit = legends
    knob = layout("rcPlacement", section)
    field = layout.field(field_key)
    x, _ = centre(knob)
    draw_card(canvas, layout, x - 74, x + 74)
    draw_dial(canvas, centre(knob), size_of(knob)[0] / 2)
    canvas.text((x, knob[1] - 13), title, accent, 13, weight="Bold")
    canvas.text((x - 32, knob[3] + 4), lowest, DIM_TEXT, 11)
    canvas.text((x + 32, knob[3] + 4), highest, DIM_TEXT, 11)
    canvas.box(grown(field, 5), layout("TempoPitchEdtBG"), EDGE, 5)
    canvas.text((x, field[3] + 17), unit, DIM_TEXT, 12)


def draw_pad_card(canvas, layout, lit):
    """The lit pad is the glow that follows the crosshair, so it has no grid."""
    left, top, right, bottom = pad = layout("SensorArea")
    x, y = centre(pad)
    draw_card(canvas, layout, left - 43, right + 20)
    canvas.box(grown(pad, 1), TEMPO if lit else WELL, EDGE)
    for row, legend in (top + 4, "+12"), (y, "0"), (bottom - 4, "−12"):
        canvas.text((left - 8, row), legend, PITCH, 11, "rm")
    for column, legend, anchor in (left, "×0.5", "lm"), (x, "×1", "mm"), (right, "×2", "rm"):
        canvas.text((column, bottom + 15), legend, TEMPO, 11, anchor)
    if lit:
        return

    for eighth in 1, 2, 3, 5, 6, 7, 4:
        colour = EDGE if eighth == 4 else GRID
        column = left + (right - left - 1) * eighth // 8
        row = top + (bottom - top - 1) * eighth // 8
        canvas.box((column, top, column + 1, bottom), colour)
        canvas.box((left, row, right, row + 1), colour)


def draw_rack_bar(canvas, layout, lit):
    """Light, because the rack writes its captions in black; without outlines, because OK is not always there."""
    left, top, right, bottom = layout("border", "audiofxrack")
    canvas.box((left + FRAME, top + 2, right - FRAME, bottom - FRAME), BAR)
    reset, ok, close, question = (layout(name + "Btn", "audiofxrack") for name in ("Reset", "OK", "Close", "Help"))
    for rect in reset, ok, close:
        canvas.box((rect[2], rect[1] + 5, rect[2] + 1, rect[3] - 5), BAR_PRESSED)
    for rect in (reset, ok, close, question) if lit else ():
        canvas.box(grown(rect, -2), BAR_PRESSED, radius=4)


def draw_rack(layout, lit):
    """The whole skin, with every button either at rest or lit."""
    canvas = Canvas(Image.new("RGB", layout("border", "audiofxrack")[2:], FRAME_COLOUR))
    canvas.box(grown(layout("border"), -FRAME), PANEL)
    draw_header(canvas, layout, lit)
    draw_knob_card(canvas, layout, "TempoKnb", "BPMEdit", TEMPO, ("TEMPO", "×0.5", "×2", "BPM"))
    draw_pad_card(canvas, layout, lit)
    draw_knob_card(canvas, layout, "PitchKnb", "TonesEdit", PITCH, ("PITCH", "−12", "+12", "semitones"))
    draw_rack_bar(canvas, layout, lit)
    return canvas.finish()


def draw_knob(background, angle, accent):
    canvas = Canvas(background)
    radius = background.width / 2
    middle = (radius, radius)
    canvas.arc(middle, radius - 11, min(angle, 0), max(angle, 0), accent, 5)
    canvas.line(polar(middle, radius / 4, angle), polar(middle, radius / 2, angle), TEXT, 3.5)
    return canvas.finish()


def draw_filmstrip(rack, layout, section, accent):
    background = rack.crop(layout("rcPlacement", section))
    columns, rows = layout("NumFramesXY", section)
    side = background.width
    strip = Image.new("RGB", (columns * side, rows * side))
    for frame in range(columns * rows):
        angle = (frame / (columns * rows - 1) - 0.5) * KNOB_SWEEP
        strip.paste(draw_knob(background, angle, accent), (frame % columns * side, frame // columns * side))
    return strip


def draw_masks(size):
    """The foreground mask lets the glow through, most at its top right corner, which sits on the crosshair.
    The other mask dims the glow towards the bottom of the pad."""
    width, height = size
    foreground = Image.new("L", size)
    both = Image.new("L", size)
    for y in range(height):
        for x in range(width):
            distance = math.hypot(width - 1 - x, y)
            foreground.putpixel((x, y), round(255 * (0.9 - 0.55 * math.exp(-distance / 45))))
            both.putpixel((x, y), round(255 - 70 * y / height))
    return foreground, both


def draw_hand_cursor():
    """The bytes of a cursor file: a pointing hand."""
    side, hot_spot = 32, (9, 1)
    outline = [(8, 2), (9, 1), (10, 1), (11, 2), (11, 7), (14, 7), (17, 8), (20, 10), (21, 12), (21, 17), (19, 22),
               (9, 22), (8, 19), (3, 13), (3, 11), (5, 11), (8, 13)]
    image = Image.new("RGBA", (side, side))
    draw = ImageDraw.Draw(image)
    draw.polygon(outline, "white", "black")
    for x, top in (11, 7), (14, 7), (17, 8):
        draw.line((x, top, x, 12), "black")

    upright = image.transpose(Image.Transpose.FLIP_TOP_BOTTOM)
    clear = upright.getchannel("A").point(lambda alpha: 255 - alpha).convert("1")
    picture = struct.pack("<IiiHH24x", 40, side, 2 * side, 1, 32) + upright.tobytes("raw", "BGRA") + clear.tobytes()
    return struct.pack("<HHHBBxxHHII", 0, 2, 1, side, side, *hot_spot, len(picture), 22) + picture


def main(ini_path, folder, cursor_path):
    layout = Layout(ini_path)
    images = {"FXRack_off": draw_rack(layout, False), "FXRack_on": draw_rack(layout, True)}
    for section, accent in ("TempoKnb", TEMPO), ("PitchKnb", PITCH):
        images[layout.ini[section]["BitmapName"]] = draw_filmstrip(images["FXRack_off"], layout, section, accent)
    # A pad wider than 150 pixels uses the "Stereo" masks, but it wants to find all four.
    for name, size in ("Stereo", size_of(layout("SensorArea"))), ("DualRing", RING_MASK_SIZE):
        images[name + "AlphaFG"], images[name + "AlphaFGBG"] = draw_masks(size)

    folder.mkdir(parents=True, exist_ok=True)
    for name, image in images.items():
        image.save(folder / f"{name}.bmp")
    (folder / ini_path.name).write_text(ini_path.read_text(), newline="\r\n")
    cursor_path.write_bytes(draw_hand_cursor())


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*map(Path, sys.argv[1:]))
