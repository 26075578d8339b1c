#!/usr/bin/python3
"""Draws Tavlo's artwork.

    /usr/bin/python3 scripts/make-art.py            # everything
    /usr/bin/python3 scripts/make-art.py icons      # SVG pictures, resource list, palette layout
    /usr/bin/python3 scripts/make-art.py papers     # Paper/*.gif (needs python3-pil)
    /usr/bin/python3 scripts/make-art.py cursor     # Cursor/Pen.Cur (needs python3-pil)

The outputs are committed; the build only compiles them. Run it from anywhere: paths are taken
relative to the repository.

Pictures are drawn from a small set of glyphs on a 32 x 32 design grid, framed per button state,
so every toolbar, sub-menu and palette speaks one visual language. Names and sizes are the ones
the programs load; see README.md, "Artwork".
"""

import math
import os
import random
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PICTURES = os.path.join(ROOT, "src", "common", "pictures")

# ---------------------------------------------------------------------------------------------
# Palette of the icon set
# ---------------------------------------------------------------------------------------------
INK = "#26303b"
PAPER = "#ffffff"
BLUE = "#3b82f6"
BLUE_LIGHT = "#dbeafe"
RED = "#e5484d"
GREEN = "#2fa865"
YELLOW = "#ffc53d"
PINK = "#f59bb4"
ORANGE = "#f07a2b"
PURPLE = "#8e4ec6"

BAR = "#dde2e8"  # docked bar background; button pictures are opaque on it
OVER_FILL, OVER_LINE = "#f8fafc", "#94a3b8"
DOWN_FILL, DOWN_LINE = "#c3cdd9", "#7b8a9c"
SEL_FILL, SEL_LINE = "#ffefbf", "#e0a526"

BODY = "#34404e"  # floating palette body
BODY_RIM = "#556274"
SECTOR = "#f3f5f8"
SECTOR_OVER = "#ffffff"
SECTOR_DOWN = "#c9d4e1"
SECTOR_SEL = "#ffcf5c"
SECTOR_DIS = "#7d8894"

# Pen colour table: picture name, RGB (the table stores 0x00BBGGRR; these are the same colours).
COLOURS = [
    ("BLACK", "#000000"), ("Maroon", "#800000"), ("Green", "#008000"), ("Olive", "#808000"),
    ("Navy", "#000080"), ("Purple", "#800080"), ("Teal", "#008080"), ("Gray", "#808080"),
    ("Silver", "#c0c0c0"), ("Red", "#ff0000"), ("Lime", "#01ff00"), ("Yellow", "#ffff00"),
    ("Blue", "#0000ff"), ("Fuchsia", "#ff00ff"), ("Aqua", "#00ffff"), ("White", "#ffffff"),
    ("AutoColor", None),
]


def fmt(v):
    if isinstance(v, float):
        s = "%.2f" % v
        s = s.rstrip("0").rstrip(".")
        return "0" if s == "-0" else s
    return str(v)


def pts(*xy):
    return " ".join("%s,%s" % (fmt(float(x)), fmt(float(y))) for x, y in xy)


def arrow_head(x1, y1, x2, y2, length=7.5, half=4.6, fill=INK):
    """A filled head at (x2, y2) for the shaft from (x1, y1)."""
    d = math.hypot(x2 - x1, y2 - y1)
    ux, uy = (x2 - x1) / d, (y2 - y1) / d
    bx, by = x2 - ux * length, y2 - uy * length
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="1" stroke-linejoin="round"/>' % (
        pts((x2, y2), (bx - uy * half, by + ux * half), (bx + uy * half, by - ux * half)), fill, fill)


# ---------------------------------------------------------------------------------------------
# Glyphs on the 32 x 32 grid
# ---------------------------------------------------------------------------------------------
def g_pencil():
    # a pencil lying along x, turned so that its tip points down-left
    return ('<g transform="rotate(135 16 16) translate(0 0)">'
            '<rect x="4" y="12.6" width="4.5" height="6.8" rx="1.6" fill="%s" stroke="%s" stroke-width="1.3"/>'
            '<rect x="8" y="12.6" width="2.6" height="6.8" fill="#b8c2cc" stroke="%s" stroke-width="1.3"/>'
            '<rect x="10.6" y="12.6" width="11.4" height="6.8" fill="%s" stroke="%s" stroke-width="1.3"/>'
            '<line x1="10.6" y1="16" x2="22" y2="16" stroke="#e0a020" stroke-width="1"/>'
            '<polygon points="22,12.6 29.2,16 22,19.4" fill="#f3d9b1" stroke="%s" stroke-width="1.3" stroke-linejoin="round"/>'
            '<polygon points="26.4,14.7 29.2,16 26.4,17.3" fill="%s"/>'
            '</g>') % (PINK, INK, INK, YELLOW, INK, INK, INK)


def g_freepen():
    return ('<path d="M9 27.5 C12 24.5 14 30 17 27 S22 24 25 27.2" fill="none" stroke="%s" '
            'stroke-width="2.2" stroke-linecap="round"/>' % BLUE) + \
        '<g transform="translate(3 -3)">' + g_pencil() + '</g>'


def g_brushpen():
    brush = ('<g transform="rotate(135 16 16)">'
             '<rect x="3" y="13.5" width="12" height="5" rx="2.2" fill="%s" stroke="%s" stroke-width="1.2"/>'
             '<rect x="14.5" y="12.8" width="4" height="6.4" fill="#b8c2cc" stroke="%s" stroke-width="1.2"/>'
             '<path d="M18.5 12.8 C23 12.8 27 14.6 30 16 C27 17.4 23 19.2 18.5 19.2 Z" fill="%s" '
             'stroke="%s" stroke-width="1.2" stroke-linejoin="round"/>'
             '</g>') % (ORANGE, INK, INK, INK, INK)
    stroke = '<path d="M6.5 28.5 C11 22.5 16 30.5 27 25 C17 31.8 12 26.5 6.5 28.5 Z" fill="%s"/>' % INK
    return stroke + '<g transform="translate(3 -4)">' + brush + '</g>'


def g_line():
    return ('<line x1="7" y1="25" x2="25" y2="7" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
            '<circle cx="7" cy="25" r="2.8" fill="%s" stroke="%s" stroke-width="1.2"/>'
            '<circle cx="25" cy="7" r="2.8" fill="%s" stroke="%s" stroke-width="1.2"/>') % (
        INK, BLUE, INK, BLUE, INK)


def g_rectangle(filled=False):
    if filled:
        return '<rect x="5.5" y="8" width="21" height="16" rx="2" fill="%s" stroke="%s" stroke-width="2"/>' % (BLUE, INK)
    return '<rect x="5.5" y="8" width="21" height="16" rx="2" fill="none" stroke="%s" stroke-width="2.8"/>' % INK


def g_ellipse(filled=False):
    if filled:
        return '<ellipse cx="16" cy="16" rx="11.5" ry="9" fill="%s" stroke="%s" stroke-width="2"/>' % (BLUE, INK)
    return '<ellipse cx="16" cy="16" rx="11.5" ry="9" fill="none" stroke="%s" stroke-width="2.8"/>' % INK


def g_arrow(both):
    s = '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (
        9 if both else 6, 23 if both else 26, 23, 9, INK)
    s += arrow_head(6, 26, 26.5, 5.5, 9, 5.2)
    if both:
        s += arrow_head(26.5, 5.5, 5.5, 26.5, 9, 5.2)
    return s


def g_eraser_block(x=0, y=0, scale=1.0, angle=-35):
    return ('<g transform="translate(%s %s) scale(%s) rotate(%s 16 16)">'
            '<rect x="6" y="10.5" width="20" height="11" rx="2.2" fill="%s" stroke="%s" stroke-width="1.4"/>'
            '<path d="M14 10.5 H8.2 A2.2 2.2 0 0 0 6 12.7 V19.3 A2.2 2.2 0 0 0 8.2 21.5 H14 Z" fill="%s" '
            'stroke="%s" stroke-width="1.4"/>'
            '</g>') % (fmt(x), fmt(y), fmt(scale), angle, PINK, INK, "#4c7bd9", INK)


def g_page(x=6, y=3, w=20, h=26, fill=PAPER):
    f = 5
    return ('<path d="M%s %s H%s L%s %s V%s H%s Z" fill="%s" stroke="%s" stroke-width="1.5" '
            'stroke-linejoin="round"/>'
            '<path d="M%s %s V%s H%s" fill="#e6ebf1" stroke="%s" stroke-width="1.2" stroke-linejoin="round"/>') % (
        x, y, x + w - f, x + w, y + f, y + h, x, fill, INK, x + w - f, y, y + f, x + w, INK)


def g_eraserall():
    lines = "".join('<line x1="6.5" y1="%s" x2="17.5" y2="%s" stroke="#9aa8b8" stroke-width="1.4"/>' % (y, y)
                    for y in (10, 14, 18))
    sparkle = ('<path d="M26 3.5 L27.1 6.4 L30 7.5 L27.1 8.6 L26 11.5 L24.9 8.6 L22 7.5 L24.9 6.4 Z" '
               'fill="%s" stroke="%s" stroke-width="0.8"/>' % (YELLOW, INK))
    return g_page(3.5, 3, 18, 23) + lines + g_eraser_block(7, 7, 0.78) + sparkle


def g_erasersel():
    obj = ('<rect x="3" y="3" width="15" height="15" rx="1" fill="none" stroke="%s" stroke-width="1.4" '
           'stroke-dasharray="2.6 1.8"/>'
           '<path d="M6 14 C7.5 8 10 13 11.5 8.5 S14.5 8 15 6.5" fill="none" stroke="%s" stroke-width="2.2" '
           'stroke-linecap="round"/>') % (INK, BLUE)
    return obj + g_eraser_block(6.5, 7, 0.8)


def g_eraserfreesel():
    lasso = ('<path d="M5 11 C3 5 11 2 15.5 4.5 C20 7 20.5 13 15.5 16.5 C11 19.5 6.5 17 5 11 Z" fill="%s" '
             'fill-opacity="0.35" stroke="%s" stroke-width="1.4" stroke-dasharray="2.6 1.8"/>') % (BLUE, INK)
    return lasso + g_eraser_block(6.5, 7, 0.8)


def g_cursor_arrow(x, y, s=1.0):
    return ('<g transform="translate(%s %s) scale(%s)">'
            '<polygon points="0,0 0,16 4.2,12.2 7,18.4 9.8,17.2 7.1,11.1 12.2,10.9" fill="%s" stroke="%s" '
            'stroke-width="1.4" stroke-linejoin="round"/></g>') % (fmt(x), fmt(y), fmt(s), PAPER, INK)


def g_select():
    return ('<rect x="3.5" y="3.5" width="19" height="16" rx="1" fill="%s" stroke="%s" stroke-width="1.5" '
            'stroke-dasharray="3 2"/>' % (BLUE_LIGHT, BLUE)) + g_cursor_arrow(14, 11.5, 1.05)


def g_moveall():
    s = g_page(4, 3, 24, 26)
    c = ('<g stroke="%s" stroke-width="2.2" stroke-linecap="round">'
         '<line x1="16" y1="9" x2="16" y2="25"/><line x1="8" y1="17" x2="24" y2="17"/></g>') % BLUE
    c += arrow_head(16, 12, 16, 7.5, 4.5, 3.4, BLUE) + arrow_head(16, 22, 16, 26.5, 4.5, 3.4, BLUE)
    c += arrow_head(11, 17, 6.5, 17, 4.5, 3.4, BLUE) + arrow_head(21, 17, 25.5, 17, 4.5, 3.4, BLUE)
    return s + c


def g_magnifier(inner="", x=0, y=0, s=1.0):
    return ('<g transform="translate(%s %s) scale(%s)">'
            '<line x1="19.5" y1="19.5" x2="27.5" y2="27.5" stroke="%s" stroke-width="5" stroke-linecap="round"/>'
            '<circle cx="13" cy="13" r="9" fill="#eef6ff" stroke="%s" stroke-width="2.6"/>%s</g>') % (
        fmt(x), fmt(y), fmt(s), INK, INK, inner)


def g_zoomin():
    return g_magnifier('<path d="M8.5 13 H17.5 M13 8.5 V17.5" stroke="%s" stroke-width="2.6" '
                       'stroke-linecap="round"/>' % BLUE)


def g_zoomout():
    return g_magnifier('<path d="M8.5 13 H17.5" stroke="%s" stroke-width="2.6" stroke-linecap="round"/>' % BLUE)


def g_zoomrect():
    return g_magnifier('<rect x="8.8" y="9.5" width="8.4" height="7" fill="none" stroke="%s" '
                       'stroke-width="1.6" stroke-dasharray="2 1.4"/>' % BLUE)


def g_zoom_fixed(percent):
    return (g_magnifier("", 5, -1, 0.62) +
            '<text x="16" y="29.5" font-family="DejaVu Sans" font-weight="bold" font-size="11.5" '
            'text-anchor="middle" fill="%s">%d%%</text>' % (INK, percent))


def g_zoom_factor(factor):
    """The fixed zooms on a ring button, too small for a percentage: the factor in the lens."""
    return g_magnifier('<text x="13" y="17.6" font-family="DejaVu Sans" font-weight="bold" font-size="12.5" '
                       'text-anchor="middle" fill="%s">%d</text>' % (BLUE, factor))


def g_monitor(screen="#cfe8ff"):
    return ('<rect x="2.5" y="4.5" width="27" height="18.5" rx="2" fill="%s" stroke="%s" stroke-width="1.6"/>'
            '<path d="M12 23 L11 27.5 H21 L20 23" fill="#b8c2cc" stroke="%s" stroke-width="1.4" '
            'stroke-linejoin="round"/>') % (screen, INK, INK)


def g_winmode():
    wins = ('<rect x="5.5" y="7.5" width="11" height="8" fill="%s" stroke="%s" stroke-width="1"/>'
            '<rect x="5.5" y="7.5" width="11" height="2" fill="%s"/>'
            '<rect x="13.5" y="12" width="12.5" height="8.5" fill="%s" stroke="%s" stroke-width="1"/>'
            '<rect x="13.5" y="12" width="12.5" height="2" fill="%s"/>') % (
        PAPER, INK, BLUE, PAPER, INK, GREEN)
    return g_monitor() + wins


def g_winmodeint():
    scribble = ('<path d="M5.5 18 C8 11 11 19 14 12 S19 15 20 10" fill="none" stroke="%s" stroke-width="2" '
                'stroke-linecap="round"/>') % RED
    pen = '<g transform="translate(14.5 -2.5) scale(0.62)">' + g_pencil() + '</g>'
    return g_monitor() + scribble + pen


def g_highlighter():
    return ('<g transform="rotate(135 16 16)">'
            '<rect x="3" y="11.5" width="13" height="9" rx="2" fill="#586677" stroke="%s" stroke-width="1.3"/>'
            '<rect x="15.5" y="12.2" width="5" height="7.6" fill="%s" stroke="%s" stroke-width="1.3"/>'
            '<polygon points="20.5,12.8 27.5,14.2 27.5,17.8 20.5,19.2" fill="%s" stroke="%s" stroke-width="1.3" '
            'stroke-linejoin="round"/></g>') % (INK, YELLOW, INK, YELLOW, INK)


def g_trans():
    band = '<line x1="6" y1="25" x2="27" y2="25" stroke="%s" stroke-opacity="0.55" stroke-width="7"/>' % YELLOW
    return band + '<g transform="translate(4 -4)">' + g_highlighter() + '</g>'


def g_addnote():
    lines = "".join('<line x1="9.5" y1="%s" x2="19" y2="%s" stroke="#9aa8b8" stroke-width="1.4"/>' % (y, y)
                    for y in (11, 15, 19))
    badge = ('<circle cx="23.5" cy="23.5" r="7" fill="%s" stroke="%s" stroke-width="1.3"/>'
             '<path d="M23.5 19.5 V27.5 M19.5 23.5 H27.5" stroke="%s" stroke-width="2.4" stroke-linecap="round"/>'
             ) % (GREEN, INK, PAPER)
    return g_page(5, 3, 19, 25) + lines + badge


def g_blackboard():
    return ('<rect x="2.5" y="5" width="27" height="19" rx="1.5" fill="#2f5d4a" stroke="#a0652e" '
            'stroke-width="2.4"/>'
            '<path d="M7 12 C9 9 11 15 13 11 M16 10 H24 M16 14 H22" fill="none" stroke="%s" stroke-width="1.5" '
            'stroke-linecap="round"/>'
            '<path d="M7 18.5 H17" stroke="%s" stroke-width="1.5" stroke-linecap="round"/>'
            '<path d="M9 24.5 L7 29 M23 24.5 L25 29" stroke="#a0652e" stroke-width="2" stroke-linecap="round"/>'
            '<rect x="20" y="20" width="5" height="2" fill="%s"/>') % (PAPER, "#cfe3d8", PAPER)


def g_musicnote():
    staff = "".join('<line x1="8" y1="%s" x2="24" y2="%s" stroke="%s" stroke-width="1"/>' % (y, y, INK)
                    for y in (9, 12, 15, 18, 21))
    note = ('<ellipse cx="13" cy="21" rx="3" ry="2.2" transform="rotate(-20 13 21)" fill="%s"/>'
            '<line x1="15.6" y1="20.5" x2="15.6" y2="8.5" stroke="%s" stroke-width="1.5"/>'
            '<path d="M15.6 8.5 C18 10 20 11 19 14" fill="none" stroke="%s" stroke-width="1.5"/>') % (
        PURPLE, PURPLE, PURPLE)
    return g_page(5, 3, 22, 26) + staff + note


def g_englishnote():
    s = g_page(5, 3, 22, 26)
    for top in (8, 18):
        s += '<line x1="8" y1="%s" x2="24" y2="%s" stroke="%s" stroke-width="1"/>' % (top, top, BLUE)
        s += '<line x1="8" y1="%s" x2="24" y2="%s" stroke="%s" stroke-width="1" stroke-dasharray="1.6 1.2"/>' % (
            top + 2.5, top + 2.5, BLUE)
        s += '<line x1="8" y1="%s" x2="24" y2="%s" stroke="%s" stroke-width="1.2"/>' % (top + 5, top + 5, RED)
        s += '<line x1="8" y1="%s" x2="24" y2="%s" stroke="%s" stroke-width="1"/>' % (top + 7.5, top + 7.5, BLUE)
    s += '<path d="M10 13 C10 10.5 13.5 10.5 13.5 13 M13.5 11 V13" fill="none" stroke="%s" stroke-width="1.3"/>' % INK
    return s


def g_manuscript():
    s = g_page(5, 3, 22, 26)
    for cx in (8.5, 15, 21.5):
        for cy in (8.5, 15.5, 22.5):
            s += '<rect x="%s" y="%s" width="5" height="5" fill="none" stroke="%s" stroke-width="1"/>' % (
                cx - 0.5, cy - 2, "#c8553d")
    return s


def g_graphnote():
    s = g_page(5, 3, 22, 26)
    for i in range(6):
        x = 8 + i * 3.2
        s += '<line x1="%s" y1="8" x2="%s" y2="26" stroke="%s" stroke-width="%s"/>' % (
            fmt(x), fmt(x), BLUE, "1" if i % 5 == 0 else "0.6")
    for j in range(6):
        y = 8 + j * 3.6
        s += '<line x1="8" y1="%s" x2="24" y2="%s" stroke="%s" stroke-width="%s"/>' % (
            fmt(y), fmt(y), BLUE, "1" if j % 5 == 0 else "0.6")
    return s


def g_office():
    s = g_page(3, 2.5, 20, 25)
    s += '<rect x="5.5" y="8" width="11" height="3" fill="%s"/>' % BLUE
    s += "".join('<line x1="5.5" y1="%s" x2="17" y2="%s" stroke="#9aa8b8" stroke-width="1.3"/>' % (y, y)
                 for y in (14, 17.5, 21))
    s += ('<path d="M17 21 H24.5 V17 L30 23 L24.5 29 V25 H17 Z" fill="%s" stroke="%s" stroke-width="1.2" '
          'stroke-linejoin="round"/>') % (GREEN, INK)
    return s


def g_clipart():
    return ('<rect x="3" y="4" width="26" height="24" rx="3" fill="%s" stroke="%s" stroke-width="1.5"/>'
            '<polygon points="11,7.5 12.8,11.6 17.2,12 13.8,14.9 14.8,19.3 11,17 7.2,19.3 8.2,14.9 4.8,12 9.2,11.6" '
            'fill="%s" stroke="%s" stroke-width="1" stroke-linejoin="round"/>'
            '<circle cx="22" cy="12" r="4" fill="%s" stroke="%s" stroke-width="1"/>'
            '<path d="M16 25 L20.5 17.5 L25.5 25 Z" fill="%s" stroke="%s" stroke-width="1" '
            'stroke-linejoin="round"/>') % (PAPER, INK, YELLOW, INK, RED, INK, GREEN, INK)


def g_picture(x=3, y=5, w=26, h=21):
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="2" fill="#dff1ff" stroke="%s" stroke-width="1.5"/>'
            '<circle cx="%s" cy="%s" r="2.8" fill="%s"/>'
            '<path d="M%s %s L%s %s L%s %s L%s %s L%s %s Z" fill="%s" stroke="%s" stroke-width="1" '
            'stroke-linejoin="round"/>') % (
        x, y, w, h, INK, x + w - 7, y + 6, YELLOW,
        x + 1.5, y + h - 1.5, x + 9, y + 8, x + 14, y + 14, x + 18, y + 10, x + w - 1.5, y + h - 1.5,
        GREEN, INK)


def g_loadimage():
    return g_picture(2.5, 3, 24, 19) + (
        '<circle cx="24" cy="24" r="6.5" fill="%s" stroke="%s" stroke-width="1.3"/>'
        '<path d="M24 20.5 V27 M21 24.5 L24 27.5 L27 24.5" fill="none" stroke="%s" stroke-width="2" '
        'stroke-linecap="round" stroke-linejoin="round"/>') % (BLUE, INK, PAPER)


def g_notelist():
    s = ""
    for x, y in ((4, 4), (17, 4), (4, 17), (17, 17)):
        s += '<rect x="%s" y="%s" width="11" height="11" rx="1.2" fill="%s" stroke="%s" stroke-width="1.4"/>' % (
            x, y, PAPER, INK)
        s += '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="#9aa8b8" stroke-width="1.2"/>' % (
            x + 2.5, y + 4, x + 8.5, y + 4)
        s += '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="#9aa8b8" stroke-width="1.2"/>' % (
            x + 2.5, y + 7, x + 7, y + 7)
    return s


def g_chevron(direction):
    d = {"left": "M18.5 8 L11 16 L18.5 24", "right": "M13.5 8 L21 16 L13.5 24"}[direction]
    return ('<circle cx="16" cy="16" r="12" fill="#eef2f7" stroke="%s" stroke-width="1.6"/>'
            '<path d="%s" fill="none" stroke="%s" stroke-width="3.4" stroke-linecap="round" '
            'stroke-linejoin="round"/>') % (INK, d, INK)


def g_rec():
    return ('<circle cx="16" cy="16" r="12" fill="%s" stroke="%s" stroke-width="1.8"/>'
            '<circle cx="16" cy="16" r="7" fill="%s"/>'
            '<circle cx="13.8" cy="13.6" r="2" fill="%s" fill-opacity="0.5"/>') % (PAPER, INK, RED, PAPER)


def g_stop():
    return '<rect x="7" y="7" width="18" height="18" rx="3" fill="%s"/>' % INK


def g_viewvideo():
    return ('<rect x="3" y="9" width="18" height="14" rx="2.5" fill="#586677" stroke="%s" stroke-width="1.5"/>'
            '<path d="M21 13.5 L29 9.5 V22.5 L21 18.5 Z" fill="#586677" stroke="%s" stroke-width="1.5" '
            'stroke-linejoin="round"/>'
            '<circle cx="9" cy="13.5" r="2" fill="%s"/>') % (INK, INK, RED)


def g_capture():
    corners = ('<path d="M7 10 V7 H10 M22 7 H25 V10 M25 17 V20 H22 M10 20 H7 V17" fill="none" stroke="%s" '
               'stroke-width="2" stroke-linecap="round"/>') % RED
    return g_monitor("#eef6ff") + corners


def g_palette():
    return ('<path d="M16 3.5 C8 3.5 3 9 3 15.5 C3 22.5 9 28.5 16 28.5 C18.5 28.5 19 26.5 18 25 '
            'C16.8 23 18 21 20.5 21 H23.5 C26.5 21 29 18.5 29 15 C29 8.5 23 3.5 16 3.5 Z" fill="#f1dcb8" '
            'stroke="%s" stroke-width="1.5"/>'
            '<circle cx="9.5" cy="14" r="2.5" fill="%s"/><circle cx="13" cy="8.8" r="2.5" fill="%s"/>'
            '<circle cx="19.5" cy="8.5" r="2.5" fill="%s"/><circle cx="24" cy="13" r="2.5" fill="%s"/>'
            '<circle cx="10.5" cy="21" r="2.5" fill="%s"/>') % (INK, RED, YELLOW, GREEN, BLUE, INK)


def g_swatch(colour, r=10.5):
    if colour is None:  # automatic colour: the four colours the automatic pen chooses between
        c, s = 16, r
        return ('<path d="M16 16 V%s A%s %s 0 0 0 %s 16 Z" fill="#000000"/>'
                '<path d="M16 16 H%s A%s %s 0 0 0 16 %s Z" fill="#ffffff"/>'
                '<path d="M16 16 V%s A%s %s 0 0 0 %s 16 Z" fill="#ff0000"/>'
                '<path d="M16 16 H%s A%s %s 0 0 0 16 %s Z" fill="#0000ff"/>'
                '<circle cx="16" cy="16" r="%s" fill="none" stroke="%s" stroke-width="1.6"/>'
                '<text x="16" y="20.3" font-family="DejaVu Sans" font-weight="bold" font-size="12" '
                'text-anchor="middle" fill="#ffffff" stroke="%s" stroke-width="0.8">A</text>') % (
            fmt(c - s), fmt(s), fmt(s), fmt(c - s),
            fmt(c + s), fmt(s), fmt(s), fmt(c - s),
            fmt(c + s), fmt(s), fmt(s), fmt(c + s),
            fmt(c - s), fmt(s), fmt(s), fmt(c + s),
            fmt(s), INK, INK)
    return ('<circle cx="16" cy="16" r="%s" fill="%s" stroke="%s" stroke-width="1.6"/>'
            '<ellipse cx="12.5" cy="11.8" rx="3.6" ry="2.4" transform="rotate(-30 12.5 11.8)" fill="#ffffff" '
            'fill-opacity="0.35"/>') % (fmt(r), colour, INK)


def g_width_preset(k):
    w = {1: 1.4, 2: 3.2, 3: 5.4, 4: 7.6}[k]
    return '<line x1="8" y1="24" x2="24" y2="8" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
        INK, fmt(w))


GLYPHS = {
    "freepen": g_freepen, "brushpen": g_brushpen, "line": g_line,
    "rectangle": lambda: g_rectangle(False), "fillrectangle": lambda: g_rectangle(True),
    "ellipse": lambda: g_ellipse(False), "fillellipse": lambda: g_ellipse(True),
    "barrow": lambda: g_arrow(True), "earrow": lambda: g_arrow(False),
    "eraserall": g_eraserall, "erasersel": g_erasersel, "eraserfreesel": g_eraserfreesel,
    "eraser": lambda: g_eraser_block(0, 0, 1.0),
    "select": g_select, "moveall": g_moveall,
    "zoomin": g_zoomin, "zoomout": g_zoomout, "zoomrect": g_zoomrect,
    "zoom100": lambda: g_zoom_fixed(100), "zoom200": lambda: g_zoom_fixed(200),
    "zoom300": lambda: g_zoom_fixed(300), "zoom400": lambda: g_zoom_fixed(400),
    "zoomx1": lambda: g_zoom_factor(1), "zoomx2": lambda: g_zoom_factor(2),
    "zoomx3": lambda: g_zoom_factor(3), "zoomx4": lambda: g_zoom_factor(4),
    "winmode": g_winmode, "winmodeint": g_winmodeint, "trans": g_trans,
    "addnote": g_addnote, "blackboard": g_blackboard, "musicnote": g_musicnote,
    "englishnote": g_englishnote, "manuscript": g_manuscript, "graphnote": g_graphnote,
    "office": g_office, "clipart": g_clipart, "loadimage": g_loadimage, "notelist": g_notelist,
    "prev": lambda: g_chevron("left"), "next": lambda: g_chevron("right"),
    "rec": g_rec, "stop": g_stop, "viewvideo": g_viewvideo, "capture": g_capture,
    "palette": g_palette, "note": lambda: g_page(5, 3, 22, 26),
}


def place(glyph_svg, x, y, size):
    """The glyph's 32 x 32 grid scaled to `size` pixels with its top-left at (x, y)."""
    return '<g transform="translate(%s %s) scale(%s)">%s</g>' % (fmt(float(x)), fmt(float(y)),
                                                                 fmt(size / 32.0), glyph_svg)


# ---------------------------------------------------------------------------------------------
# SVG documents
# ---------------------------------------------------------------------------------------------
class Sheet:
    """Every picture written, by its canonical name."""

    def __init__(self):
        self.pictures = {}

    def add(self, name, w, h, body, keyed=False, hotspot=None):
        key = name.lower()
        if key in self.pictures:
            raise SystemExit("picture %s drawn twice" % name)
        attrs = ""
        if keyed:
            # LoadPicture turns every pixel left transparent here into the key colour and makes the
            # rest opaque: shaped windows and buttons take their outline from it.
            attrs += ' class="keyed"'
        if hotspot:
            attrs += ' data-hotspot="%d %d"' % hotspot
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
               'width="%d" height="%d" viewBox="0 0 %d %d"%s>%s</svg>\n') % (w, h, w, h, attrs, body)
        self.pictures[key] = (name, svg)


# --- docked buttons (40 x 36) and the sub-menu items ----------------------------------------
BTN_W, BTN_H = 40, 36


def frame(state, w=BTN_W, h=BTN_H):
    if state in ("", "up", "dis"):
        return '<rect width="%d" height="%d" fill="%s"/>' % (w, h, BAR)
    fill, line, sw = {"over": (OVER_FILL, OVER_LINE, 1), "down": (DOWN_FILL, DOWN_LINE, 1),
                      "select": (SEL_FILL, SEL_LINE, 1.5)}[state]
    return ('<rect width="%d" height="%d" fill="%s"/>'
            '<rect x="1.5" y="1.5" width="%s" height="%s" rx="5" fill="%s" stroke="%s" stroke-width="%s"/>') % (
        w, h, BAR, fmt(w - 3.0), fmt(h - 3.0), fill, line, sw)


def wash(w=BTN_W, h=BTN_H):
    """Disabled pictures: the glyph washed towards the bar colour."""
    return '<rect width="%d" height="%d" fill="%s" fill-opacity="0.62"/>' % (w, h, BAR)


def button_family(sheet, base, glyph, suffixes=("", "_Over", "_Up", "_Down", "_Select", "_Dis")):
    for suffix in suffixes:
        state = suffix[1:].lower()
        dy = 1 if state == "down" else 0
        body = frame(state) + place(glyph, 6, 4 + dy, 28)
        if state == "dis":
            body += wash()
        sheet.add(base + suffix, BTN_W, BTN_H, body)


def width_family(sheet, n):
    for suffix in ("", "_over", "_up", "_down", "_dis"):
        state = suffix[1:].lower()
        dy = 1 if state == "down" else 0
        body = frame(state)
        body += ('<text x="9.5" y="%d" font-family="DejaVu Sans" font-weight="bold" font-size="%d" '
                 'text-anchor="middle" fill="%s">%d</text>') % (22 + dy, 11 if n < 10 else 10, INK, n)
        # the stroke is as thick as the pen's width in pixels; its round ends stay within 18..35
        body += '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%d" stroke-linecap="round"/>' % (
            fmt(18.0 + n / 2.0), fmt(18.0 + dy), fmt(35.0 - n / 2.0), fmt(18.0 + dy), INK, n)
        if state == "dis":
            body += wash()
        sheet.add("p%d%s" % (n, suffix), BTN_W, BTN_H, body)


def arrow_family(sheet, base, w, h, direction):
    cx, cy = w / 2.0, h / 2.0
    tri = {"up": ((cx - 3.5, cy + 2), (cx + 3.5, cy + 2), (cx, cy - 2.5)),
           "down": ((cx - 3.5, cy - 2), (cx + 3.5, cy - 2), (cx, cy + 2.5)),
           "right": ((cx - 2, cy - 3.5), (cx - 2, cy + 3.5), (cx + 2.5, cy)),
           "left": ((cx + 2, cy - 3.5), (cx + 2, cy + 3.5), (cx - 2.5, cy))}[direction]
    for suffix in ("", "_over", "_up", "_down"):
        state = suffix[1:]
        body = '<rect width="%d" height="%d" fill="%s"/>' % (w, h, BAR)
        colour = INK
        if state in ("over", "down"):
            fill, line = (OVER_FILL, OVER_LINE) if state == "over" else (DOWN_FILL, DOWN_LINE)
            body += '<rect x="0.5" y="0.5" width="%s" height="%s" rx="2.5" fill="%s" stroke="%s"/>' % (
                fmt(w - 1.0), fmt(h - 1.0), fill, line)
            colour = BLUE if state == "over" else INK
        body += '<polygon points="%s" fill="%s" stroke="%s" stroke-width="1" stroke-linejoin="round"/>' % (
            pts(*tri), colour, colour)
        sheet.add(base + suffix, w, h, body)


def logo(sheet):
    mark = ('<rect x="0" y="0" width="32" height="32" rx="7" fill="#2f5d4a" stroke="#a0652e" stroke-width="2.4"/>'
            '<path d="M9 10 H23 M16 10 V24" stroke="%s" stroke-width="3.4" stroke-linecap="round"/>'
            '<path d="M19 22 C21 19 23 25 26 21" fill="none" stroke="%s" stroke-width="1.8" '
            'stroke-linecap="round"/>') % (PAPER, YELLOW)
    word = ('<text x="%s" y="%s" font-family="DejaVu Sans" font-weight="bold" font-size="%s" fill="%s" '
            'text-anchor="%s">Tavlo</text>')
    sheet.add("Logo", 96, 45, '<rect width="96" height="45" fill="%s"/>' % BAR + place(mark, 5, 7.5, 30) +
              word % (40, 28.5, 17, INK, "start"))
    sheet.add("LogoLR", 49, 70, '<rect width="49" height="70" fill="%s"/>' % BAR + place(mark, 9.5, 8, 30) +
              word % (24.5, 57, 13, INK, "middle"))


def pen_width_back(sheet):
    # The width slider sits at 12,7 (24 x 150), thickest at the top; a wedge on the left edge says so.
    body = ('<rect width="48" height="161" fill="%s"/>'
            '<rect x="0.5" y="0.5" width="47" height="160" rx="6" fill="%s" stroke="%s"/>'
            '<polygon points="4,9 9,9 6.5,152" fill="%s"/>'
            '<polygon points="39,9 44,9 41.5,152" fill="%s"/>') % (BAR, OVER_FILL, OVER_LINE, INK, INK)
    sheet.add("PenWidthBack", 48, 161, body)


# --- floating palette ------------------------------------------------------------------------
MAIN_C = (92.5, 92.5)
SUB_C = (120.5, 120.5)  # the sub-palettes sit 28 px up and left of the main palette
SUB = 239
# main palette controls: name, rect, picture base, sector angle (degrees, clockwise from +x)
MAIN_BUTTONS = [
    ("btnPenMode", (37, 5, 56, 57), "f_mode", 250, "select"),
    ("btnFigure", (91, 6, 57, 57), "f_figure", 290, "freepen"),
    ("btnColor", (8, 26, 60, 60), "f_color", 210, "palette"),
    ("btnPrev", (5, 77, 54, 59), "f_prev", 170, "prev"),
    ("btnEraser", (17, 112, 63, 62), "f_eraser", 130, "eraser"),
    ("btnRec", (63, 130, 60, 51), "f_rec", 90, "rec"),
    ("btnZoom", (106, 112, 61, 61), "f_zoom", 50, "zoomin"),
    ("btnNext", (127, 78, 52, 58), "f_next", 10, "next"),
    ("btnNote", (118, 26, 61, 60), "f_note", 330, "note"),
]
R_IN, R_OUT, HALF_SPAN = 39.5, 90.0, 19.0


def wedge_path(cx, cy, r0, r1, a0, a1, ox=0.0, oy=0.0, rounded=False):
    def p(r, a):
        return cx + r * math.cos(math.radians(a)) - ox, cy + r * math.sin(math.radians(a)) - oy

    x0, y0 = p(r1, a0)
    x1, y1 = p(r1, a1)
    x2, y2 = p(r0, a1)
    x3, y3 = p(r0, a0)
    large = 1 if a1 - a0 > 180 else 0
    if not rounded:
        return "M%s %s A%s %s 0 %d 1 %s %s L%s %s A%s %s 0 %d 0 %s %s Z" % tuple(
            fmt(v) if isinstance(v, float) else v
            for v in (x0, y0, r1, r1, large, x1, y1, x2, y2, r0, r0, large, x3, y3))
    rc = (r1 - r0) / 2.0
    return "M%s %s A%s %s 0 %d 1 %s %s A%s %s 0 0 1 %s %s A%s %s 0 %d 0 %s %s A%s %s 0 0 1 %s %s Z" % tuple(
        fmt(v) if isinstance(v, float) else v
        for v in (x0, y0, r1, r1, large, x1, y1, rc, rc, x2, y2, r0, r0, large, x3, y3, rc, rc, x0, y0))


def main_palette(sheet):
    body = ('<circle cx="%s" cy="%s" r="91.5" fill="%s" stroke="%s" stroke-width="2"/>'
            '<circle cx="%s" cy="%s" r="37.5" fill="none" stroke="%s" stroke-width="1.5"/>') % (
        fmt(MAIN_C[0]), fmt(MAIN_C[1]), BODY, BODY_RIM, fmt(MAIN_C[0]), fmt(MAIN_C[1]), BODY_RIM)
    sheet.add("f_main", 185, 185, body, keyed=True)

    states = {"": SECTOR, "_over": SECTOR_OVER, "_down": SECTOR_DOWN, "_sel": SECTOR_SEL, "_dis": SECTOR_DIS}
    for _, (x, y, w, h), base, angle, glyph in MAIN_BUTTONS:
        cx, cy = MAIN_C[0] - x, MAIN_C[1] - y
        gx = cx + 64.5 * math.cos(math.radians(angle))
        gy = cy + 64.5 * math.sin(math.radians(angle))
        navigation = base in ("f_prev", "f_next")
        for suffix, fill in states.items():
            if navigation and suffix == "_sel":
                continue
            if not navigation and suffix == "_dis":
                continue
            d = wedge_path(cx, cy, R_IN, R_OUT, angle - HALF_SPAN, angle + HALF_SPAN)
            line = SEL_LINE if suffix == "_sel" else (BLUE if suffix == "_over" else "#b8c4d2")
            body = '<path d="%s" fill="%s" stroke="%s" stroke-width="1.5"/>' % (d, fill, line)
            dy = 1 if suffix == "_down" else 0
            body += place(GLYPHS[glyph](), gx - 14, gy - 14 + dy, 28)
            if suffix == "_dis":
                body += '<path d="%s" fill="%s" fill-opacity="0.55"/>' % (d, SECTOR_DIS)
            sheet.add(base + suffix, w, h, body, keyed=True)


def centre_pictures(sheet):
    centre = [
        ("f_s_m_pen", "freepen", False), ("f_s_m_trans_freeline", "freepen", True),
        ("f_s_m_brushpen", "brushpen", False),
        ("f_s_m_line", "line", False), ("f_s_m_trans_line", "line", True),
        ("f_s_m_rectangle", "rectangle", False), ("f_s_m_trans_rect", "rectangle", True),
        ("f_s_m_fillrectangle", "fillrectangle", False), ("f_s_m_trans_fillrect", "fillrectangle", True),
        ("f_s_m_ellipse", "ellipse", False), ("f_s_m_trans_circle", "ellipse", True),
        ("f_s_m_fillellipse", "fillellipse", False), ("f_s_m_trans_fillcircle", "fillellipse", True),
        ("f_s_m_barrow", "barrow", False), ("f_s_m_trans_barrow", "barrow", True),
        ("f_s_m_Earrow", "earrow", False), ("f_s_m_trans_sarrow", "earrow", True),
        ("f_s_m_eraser_select", "erasersel", False), ("f_s_m_eraserarea", "eraserfreesel", False),
        ("f_s_m_select_mode", "select", False), ("f_s_m_MoveAll", "moveall", False),
        ("f_s_m_zoomrect", "zoomrect", False),
    ]
    for name, glyph, trans in centre:
        # 71 x 71 at 58,57 of the main palette: the corners lie on the palette body, the disc inside
        # the sectors' inner edge.
        body = '<rect width="71" height="71" fill="%s"/>' % BODY
        body += '<circle cx="35.5" cy="35.5" r="34" fill="%s" stroke="%s" stroke-width="3"/>' % (PAPER, SECTOR_SEL)
        if trans:
            body += ('<circle cx="35.5" cy="35.5" r="30" fill="%s" fill-opacity="0.35"/>' % YELLOW)
        body += place(GLYPHS[glyph](), 13.5, 13.5, 44)
        if trans:
            body += '<circle cx="54" cy="54" r="11" fill="%s" stroke="%s" stroke-width="1.2"/>' % (PAPER, INK)
            body += place(g_highlighter(), 44, 44, 20)
        sheet.add(name, 71, 71, body)


# Sub-palettes: window, sector angle, picture of its body, buttons (name, picture base, glyph or colour)
SLOT_PITCH = 14.5  # degrees between button centres on the ring
SLOT_R = 105.75    # radius of the button centres: the middle of the ring
SLOT_D = 23        # button picture size
SUB_PALETTES = [
    ("TfrmFloatPen", 250, "f_pen_back", [
        ("btnSelect", "f_s_select", "select"), ("btnMoveAll", "f_s_MoveAll", "moveall"),
        ("btnSwapMode", "f_s_winmode", "winmode"),
        ("btnSwapModeInteligent", "f_s_winmodeinteligent", "winmodeint")]),
    ("TfrmFloatFigure", 290, "f_figure_back", [
        ("btnPenTrans", "f_s_trans", "trans"),
        ("btnFreePen", "f_s_pen", "freepen"), ("btnBrushPen", "f_s_brushpen", "brushpen"),
        ("btnLine", "f_s_line", "line"), ("btnRectangle", "f_s_rectangle", "rectangle"),
        ("btnFillRectangle", "f_s_fillrectangle", "fillrectangle"), ("btnCircle", "f_s_ellipse", "ellipse"),
        ("btnFillCircle", "f_s_fillellipse", "fillellipse"), ("btnBArrow", "f_s_barrow", "barrow"),
        ("btnEArrow", "f_s_earrow", "earrow")]),
    ("TfrmFloatColor", 210, "f_color_back",
     [("btn" + ("Black" if n == "BLACK" else n), "f_s_" + (n if n == "AutoColor" else n.lower()), ("colour", c))
      for n, c in COLOURS] +
     [("btnPenWidth%d" % k, "f_s_penwidth%d" % k, ("preset", k)) for k in range(1, 5)]),
    ("TfrmFloatEraser", 130, "f_eraser_back", [
        ("btnEraserAll", "f_s_eraserall", "eraserall"), ("btnEraserSel", "f_s_eraserselect", "erasersel"),
        ("btnEraserArea", "f_s_eraserarea", "eraserfreesel")]),
    ("TfrmFloatNote", 330, "f_note_back", [
        ("btnNote", "f_s_note", "addnote"), ("btnBlackBoard", "f_s_blackboard", "blackboard"),
        ("btnMusicNote", "f_s_musicnote", "musicnote"), ("btnEnglishNote", "f_s_englishnote", "englishnote"),
        ("btnManuScript", "f_s_manuscript", "manuscript"), ("btnGlyphNote", "f_s_graphnote", "graphnote"),
        ("btnOffice", "f_s_office", "office"), ("btnClipart", "f_s_clipart", "clipart"),
        ("btnNoteList", "f_s_notelist", "notelist"), ("btnLoadImage", "f_s_loadimage", "loadimage"),
        ("btnCapture", "f_s_capture", "capture")]),
    ("TfrmFloatZoom", 50, "f_zoom_back", [
        ("btnZoomIn", "f_s_zoomin", "zoomin"), ("btnZoomOut", "f_s_zoomout", "zoomout"),
        ("btnZoomRect", "f_s_zoomrect", "zoomrect"), ("btnZoom100", "f_s_zoom100", "zoomx1"),
        ("btnZoom200", "f_s_zoom200", "zoomx2"), ("btnZoom300", "f_s_zoom300", "zoomx3"),
        ("btnZoom400", "f_s_zoom400", "zoomx4")]),
    ("TfrmFloatRec", 90, "f_rec_back", [
        ("btnRec", "f_s_rec", "rec"), ("btnStop", "f_s_stop", "stop"),
        ("btnViewVideo", "f_s_viewvideo", "viewvideo")]),
]


def sub_button(sheet, base, what):
    r = SLOT_D / 2.0
    states = ("", "_over", "_down", "_select", "_dis")
    for suffix in states:
        if isinstance(what, tuple) and what[0] == "colour":
            colour = what[1]
            ring = {"": "#b8c4d2", "_over": PAPER, "_down": INK, "_select": SECTOR_SEL, "_dis": SECTOR_DIS}[suffix]
            width = 3 if suffix == "_select" else 2
            body = '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (fmt(r), fmt(r), fmt(r - 0.2), ring)
            inner = r - 0.2 - width
            body += place(g_swatch(colour, 16.0), r - inner, r - inner, inner * 2)
            if suffix == "_dis":
                body += '<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="0.6"/>' % (
                    fmt(r), fmt(r), fmt(inner), SECTOR_DIS)
        else:
            fill = {"": SECTOR, "_over": SECTOR_OVER, "_down": SECTOR_DOWN, "_select": SECTOR_SEL,
                    "_dis": SECTOR_DIS}[suffix]
            line = {"": "#b8c4d2", "_over": BLUE, "_down": INK, "_select": SEL_LINE, "_dis": "#5b6673"}[suffix]
            body = '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="1.2"/>' % (
                fmt(r), fmt(r), fmt(r - 0.8), fill, line)
            glyph = g_width_preset(what[1]) if isinstance(what, tuple) else GLYPHS[what]()
            dy = 0.6 if suffix == "_down" else 0
            body += place(glyph, 2.5, 2.5 + dy, SLOT_D - 5)
            if suffix == "_dis":
                body += '<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="0.55"/>' % (
                    fmt(r), fmt(r), fmt(r - 1.5), SECTOR_DIS)
        sheet.add(base + suffix, SLOT_D, SLOT_D, body, keyed=True)


def sub_palettes(sheet, layout):
    for window, angle, back, buttons in SUB_PALETTES:
        n = len(buttons)
        first = angle - SLOT_PITCH * (n - 1) / 2.0
        span_pad = 2.0
        a0, a1 = first - span_pad, first + SLOT_PITCH * (n - 1) + span_pad
        # The ring between the main palette's edge and the window's edge; its ends are rounded.
        d = wedge_path(SUB_C[0], SUB_C[1], 93.5, 118.0, a0, a1, rounded=True)
        body = '<path d="%s" fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (d, BODY, BODY_RIM)
        sheet.add(back, SUB, SUB, body, keyed=True)
        layout.append((window, "Image1", back, (0, 0, SUB, SUB)))
        for i, (button, base, what) in enumerate(buttons):
            a = math.radians(first + SLOT_PITCH * i)
            cx = SUB_C[0] + SLOT_R * math.cos(a)
            cy = SUB_C[1] + SLOT_R * math.sin(a)
            x, y = int(round(cx - SLOT_D / 2.0)), int(round(cy - SLOT_D / 2.0))
            layout.append((window, button, base, (x, y, SLOT_D, SLOT_D)))
            sub_button(sheet, base, what)


def cursors(sheet):
    # 32 x 32 screen cursors of the canvas: light fill, dark edge, visible on any paper.
    pen = ('<g transform="rotate(135 16 16)">'
           '<rect x="4" y="12.4" width="18" height="7.2" rx="1.6" fill="%s" stroke="%s" stroke-width="1.4"/>'
           '<polygon points="22,12.4 30.5,16 22,19.6" fill="%s" stroke="%s" stroke-width="1.4" '
           'stroke-linejoin="round"/>'
           '<polygon points="27.4,14.7 30.5,16 27.4,17.3" fill="%s"/></g>') % (PAPER, INK, PAPER, INK, INK)
    # The tip of the turned pen lands at (6.8, 25.2) on the grid; shifted so that it sits on (3, 28).
    sheet.add("CR_DotPEN", 32, 32, '<g transform="translate(-3.8 2.8)">%s</g>' % pen +
              '<circle cx="3" cy="28" r="1.6" fill="%s" stroke="%s" stroke-width="0.8"/>' % (INK, PAPER),
              hotspot=(3, 28))
    rot = ('<path d="M16 5.5 A10.5 10.5 0 1 1 5.5 16" fill="none" stroke="%s" stroke-width="5" '
           'stroke-linecap="round"/>'
           '<path d="M16 5.5 A10.5 10.5 0 1 1 5.5 16" fill="none" stroke="%s" stroke-width="2.4" '
           'stroke-linecap="round"/>') % (PAPER, INK)
    rot += '<polygon points="16,0.5 16,11 9.5,5.75" fill="%s" stroke="%s" stroke-width="1.3" stroke-linejoin="round"/>' % (
        INK, PAPER)
    rot += '<circle cx="16" cy="16" r="2" fill="%s" stroke="%s" stroke-width="1"/>' % (INK, PAPER)
    sheet.add("CR_Rotate", 32, 32, rot, hotspot=(16, 16))


def docked(sheet):
    figures = [("FreePen", "freepen"), ("BrushPen", "brushpen"), ("Line", "line"), ("RECTANGLE", "rectangle"),
               ("FILLRECTANGLE", "fillrectangle"), ("ELLIPSE", "ellipse"), ("FILLELLIPSE", "fillellipse"),
               ("BARROW", "barrow"), ("EARROW", "earrow")]
    others = [("ERASERALL", "eraserall"), ("ERASERSEL", "erasersel"), ("ERASERFREESEL", "eraserfreesel"),
              ("Select", "select"), ("MoveAll", "moveall"),
              ("ZoomIn", "zoomin"), ("ZoomOut", "zoomout"), ("ZoomRect", "zoomrect"),
              ("Zoom100", "zoom100"), ("Zoom200", "zoom200"), ("Zoom300", "zoom300"), ("Zoom400", "zoom400"),
              ("WinMode", "winmode"), ("WINMODEInteligent", "winmodeint"), ("Trans", "trans"),
              ("AddNote", "addnote"), ("BlackBoard", "blackboard"), ("MusicNote", "musicnote"),
              ("EnglishNote", "englishnote"), ("ManuScript", "manuscript"), ("GraphNote", "graphnote"),
              ("Office", "office"), ("Clipart", "clipart"), ("LoadImage", "loadimage"),
              ("NoteList", "notelist"), ("Prev", "prev"), ("Next", "next"),
              ("Rec", "rec"), ("Stop", "stop"), ("ViewVideo", "viewvideo"), ("Capture", "capture")]
    for base, glyph in figures + others:
        button_family(sheet, base, GLYPHS[glyph]())
    for name, colour in COLOURS:
        button_family(sheet, name, g_swatch(colour), ("", "_OVER", "_UP", "_DOWN", "_Dis"))
    for n in range(1, 11):
        width_family(sheet, n)
    arrow_family(sheet, "b", 11, 36, "up")
    arrow_family(sheet, "t", 11, 36, "down")
    arrow_family(sheet, "r", 40, 11, "right")
    arrow_family(sheet, "l", 40, 11, "left")
    logo(sheet)
    pen_width_back(sheet)


# --- the player's control bar -------------------------------------------------------------
def g_play():
    return '<path d="M10 6.5 L26 16 L10 25.5 Z" fill="%s" stroke="%s" stroke-width="1.4" stroke-linejoin="round"/>' % (
        "#2f9e5b", INK)


def g_pause():
    return ('<rect x="8" y="6.5" width="5.5" height="19" rx="1.2" fill="%s"/>'
            '<rect x="18.5" y="6.5" width="5.5" height="19" rx="1.2" fill="%s"/>') % (INK, INK)


def g_open():
    return ('<path d="M3.5 9 H12 L14.5 11.5 H27 V25 H3.5 Z" fill="#f2c14e" stroke="%s" stroke-width="1.5" '
            'stroke-linejoin="round"/>'
            '<path d="M3.5 25 L7.5 15 H30 L27 25 Z" fill="#f8d77a" stroke="%s" stroke-width="1.5" '
            'stroke-linejoin="round"/>') % (INK, INK)


def player(sheet):
    for base, glyph in (("Play", g_play), ("Pause", g_pause), ("Open", g_open)):
        button_family(sheet, base, glyph(), ("", "_Over", "_Up", "_Down", "_Dis"))
    mark = ('<circle cx="16" cy="16" r="13" fill="%s"/><path d="M12 9 L24 16 L12 23 Z" fill="%s"/>'
            % (RED, PAPER))
    # The grip: the bar is dragged by it.
    grip = '<rect width="96" height="48" fill="%s"/>' % BAR + place(mark, 8, 8, 32)
    for i in range(3):
        grip += '<rect x="%d" y="14" width="3" height="20" rx="1.5" fill="#aab4c0"/>' % (50 + 8 * i)
    sheet.add("PlayerGrip", 96, 48, grip)
    sheet.add("PlayerBack", 676, 48, '<rect width="676" height="48" fill="%s"/>'
              '<rect y="0" width="676" height="1" fill="#c3cdd9"/>' % BAR)
    sheet.add("PlayerTimeBack", 100, 48, '<rect width="100" height="48" fill="%s"/>'
              '<rect x="0" y="6" width="1" height="36" fill="#c3cdd9"/>' % BAR)
    speaker = ('<path d="M5 10.5 H9.5 L15 5.5 V21.5 L9.5 16.5 H5 Z" fill="%s"/>'
               '<path d="M18 9.5 Q21 13.5 18 17.5 M20.5 7 Q25.5 13.5 20.5 20" fill="none" stroke="%s" '
               'stroke-width="1.6" stroke-linecap="round"/>') % (INK, INK)
    sheet.add("Speaker", 27, 27, '<rect width="27" height="27" fill="%s"/>' % BAR + speaker)
    for base, glyph in (("Minimize", '<path d="M4 10 H11" stroke="%s" stroke-width="2"/>' % INK),
                        ("Close", '<path d="M4.5 3.5 L10.5 10.5 M10.5 3.5 L4.5 10.5" stroke="%s" '
                                  'stroke-width="1.8" stroke-linecap="round"/>' % INK)):
        for suffix in ("", "_Over", "_Up", "_Down"):
            fill = {"": BAR, "_Up": BAR, "_Over": OVER_FILL, "_Down": DOWN_FILL}[suffix]
            sheet.add(base + suffix, 15, 14, '<rect width="15" height="14" rx="2" fill="%s" stroke="%s" '
                      'stroke-width="0.8"/>' % (fill, OVER_LINE) + glyph)


def write_icons():
    sheet = Sheet()
    layout = []
    docked(sheet)
    player(sheet)
    main_palette(sheet)
    centre_pictures(sheet)
    sub_palettes(sheet, layout)
    cursors(sheet)

    os.makedirs(PICTURES, exist_ok=True)
    for f in os.listdir(PICTURES):
        if f.endswith(".svg"):
            os.remove(os.path.join(PICTURES, f))
    names = sorted(sheet.pictures.values(), key=lambda p: p[0].lower())
    for name, svg in names:
        with open(os.path.join(PICTURES, name + ".svg"), "w", newline="\n") as f:
            f.write(svg)
    with open(os.path.join(PICTURES, "pictures.qrc"), "w", newline="\n") as f:
        f.write("<!DOCTYPE RCC>\n<!-- written by scripts/make-art.py -->\n<RCC version=\"1.0\">\n")
        f.write("    <qresource prefix=\"/pictures\">\n")
        for name, _ in names:
            f.write("        <file>%s.svg</file>\n" % name)
        f.write("    </qresource>\n</RCC>\n")
    write_layout(layout)
    print("%d pictures in %s" % (len(names), os.path.relpath(PICTURES, ROOT)))


def write_layout(sub_layout):
    rows = [("TfrmFloatMain", "Image1", "f_main", (0, 0, 185, 185)),
            ("TfrmFloatMain", "imgMain", "f_s_m_pen", (58, 57, 71, 71))]
    rows += [("TfrmFloatMain", name, base, rect) for name, rect, base, _, _ in MAIN_BUTTONS]
    rows += sub_layout
    out = os.path.join(ROOT, "src", "common", "uPaletteLayout.cpp")
    with open(out, "w", newline="\n") as f:
        f.write("// Written by scripts/make-art.py from the same geometry that draws the palette pictures;\n")
        f.write("// change the script, not this file.\n")
        f.write('#include "uPaletteLayout.h"\n\n#include <cstring>\n\nnamespace tavlo {\n\n')
        f.write("const std::vector<TPaletteSlot>& PaletteLayout() {\n")
        f.write("    static const std::vector<TPaletteSlot> table = {\n")
        for window, button, picture, (x, y, w, h) in rows:
            f.write('        {"%s", "%s", "%s", {%d, %d, %d, %d}},\n' % (window, button, picture, x, y, w, h))
        f.write("    };\n    return table;\n}\n\n")
        f.write("const TPaletteSlot* FindPaletteSlot(const char* window, const char* button) {\n")
        f.write("    for (const TPaletteSlot& s : PaletteLayout())\n")
        f.write("        if (std::strcmp(s.Window, window) == 0 && std::strcmp(s.Button, button) == 0) return &s;\n")
        f.write("    return nullptr;\n}\n\n} // namespace tavlo\n")


# ---------------------------------------------------------------------------------------------
# Papers (1920 x 1080 GIF) and the window-mode cursor file
# ---------------------------------------------------------------------------------------------
PAPER_W, PAPER_H = 1920, 1080


def need_pil():
    try:
        from PIL import Image, ImageDraw, ImageFilter  # noqa: F401
    except ImportError:
        raise SystemExit("papers and the cursor need Pillow: apt-get install python3-pil, "
                         "then run this script with /usr/bin/python3")


def save_gif(img, name):
    from PIL import Image
    out = os.path.join(ROOT, "Paper", name)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    pal = img.convert("RGB").quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    pal.save(out, format="GIF", optimize=True)
    print("wrote", os.path.relpath(out, ROOT))


def blackboard():
    from PIL import Image, ImageDraw, ImageFilter
    rnd = random.Random(5)
    base = Image.new("RGB", (PAPER_W, PAPER_H), (38, 78, 62))
    # broad, soft variations of the slate: old wipes
    clouds = Image.new("L", (PAPER_W // 16, PAPER_H // 16), 128)
    cd = ImageDraw.Draw(clouds)
    for _ in range(260):
        x, y = rnd.randrange(clouds.width), rnd.randrange(clouds.height)
        r = rnd.randrange(3, 14)
        v = rnd.randrange(100, 160)
        cd.ellipse((x - r * 2, y - r, x + r * 2, y + r), fill=v)
    clouds = clouds.filter(ImageFilter.GaussianBlur(5)).resize((PAPER_W, PAPER_H), Image.BICUBIC)
    # long horizontal eraser strokes
    wipes = Image.new("L", (PAPER_W, PAPER_H), 0)
    wd = ImageDraw.Draw(wipes)
    for _ in range(60):
        y = rnd.randrange(PAPER_H)
        x = rnd.randrange(-200, PAPER_W)
        length = rnd.randrange(300, 900)
        h = rnd.randrange(40, 120)
        wd.rounded_rectangle((x, y, x + length, y + h), radius=h // 2, fill=rnd.randrange(6, 16))
    wipes = wipes.filter(ImageFilter.GaussianBlur(28))
    px = base.load()
    cl, wp = clouds.load(), wipes.load()
    for y in range(PAPER_H):
        for x in range(PAPER_W):
            k = (cl[x, y] - 128) * 0.10 + wp[x, y] * 0.9
            n = rnd.randrange(-3, 4)
            r0, g0, b0 = 36, 76, 60
            px[x, y] = (int(r0 + k + n), int(g0 + k * 1.15 + n), int(b0 + k + n))
    # a wooden frame and the chalk ledge
    d = ImageDraw.Draw(base)
    frame = 22
    wood = [(122, 78, 42), (134, 88, 48), (112, 70, 36)]
    for i in range(frame):
        c = wood[(i // 3) % 3]
        shade = 1.0 - abs(i - frame / 2) / (frame * 1.6)
        c = tuple(int(v * shade) for v in c)
        d.rectangle((i, i, PAPER_W - 1 - i, PAPER_H - 1 - i), outline=c)
    d.rectangle((frame, frame, PAPER_W - 1 - frame, PAPER_H - 1 - frame), outline=(24, 48, 38))
    return base


def lined(draw_rows):
    from PIL import Image, ImageDraw
    img = Image.new("RGB", (PAPER_W, PAPER_H), (255, 255, 255))
    draw_rows(ImageDraw.Draw(img))
    return img


def music(d):
    ink = (70, 70, 78)
    left, right = 90, PAPER_W - 90
    gap = 20  # between staff lines
    staves = 6
    block = (PAPER_H - 120) / staves
    for s in range(staves):
        top = int(80 + s * block + (block - 4 * gap) / 2 - 10)
        for i in range(5):
            y = top + i * gap
            d.line((left, y, right, y), fill=ink, width=2)
        d.line((left, top, left, top + 4 * gap), fill=ink, width=3)
        d.line((right, top, right, top + 4 * gap), fill=ink, width=3)


def english(d):
    blue, red, light = (96, 140, 210), (226, 82, 82), (160, 190, 235)
    left, right = 70, PAPER_W - 70
    gap = 26  # between the four lines of a row
    rows = 8
    block = (PAPER_H - 100) / rows
    for r in range(rows):
        top = int(60 + r * block + (block - 3 * gap) / 2)
        d.line((left, top, right, top), fill=blue, width=2)
        x = left
        while x < right:  # the middle line is dashed
            d.line((x, top + gap, min(x + 14, right), top + gap), fill=light, width=2)
            x += 24
        d.line((left, top + 2 * gap, right, top + 2 * gap), fill=red, width=3)
        d.line((left, top + 3 * gap, right, top + 3 * gap), fill=blue, width=2)
    d.line((left + 60, 40, left + 60, PAPER_H - 40), fill=(240, 170, 170), width=2)


def genkou(d):
    """Japanese manuscript paper: 20 x 20 squares written in columns from the right, with the fold."""
    ink = (200, 80, 55)
    cols, rows = 20, 20
    cell, lane = 48, 10  # square, and the narrow strip for ruby between columns
    centre = 60        # the fold column in the middle
    width = cols * cell + (cols - 2) * lane + centre
    height = rows * cell
    x0 = (PAPER_W - width) // 2
    y0 = (PAPER_H - height) // 2
    d.rectangle((x0 - 14, y0 - 14, x0 + width + 14, y0 + height + 14), outline=ink, width=4)
    x = x0
    for c in range(cols):
        d.rectangle((x, y0, x + cell, y0 + height), outline=ink, width=2)
        for r in range(1, rows):
            y = y0 + r * cell
            d.line((x, y, x + cell, y), fill=ink, width=1)
        x += cell
        if c == cols // 2 - 1:
            # the fold: a blank column with the fish-tail marks
            cx = x + centre // 2
            d.line((x, y0, x, y0 + height), fill=ink, width=2)
            for ym in (y0 + height // 4, y0 + 3 * height // 4):
                d.polygon([(cx - 16, ym - 12), (cx + 16, ym - 12), (cx, ym + 4)], outline=ink, fill=ink)
                d.polygon([(cx - 16, ym + 4), (cx, ym + 20), (cx + 16, ym + 4)], outline=ink)
            x += centre
        elif c < cols - 1:
            x += lane


def wongoji(d):
    """Korean manuscript paper: 20 squares a row, written across, a narrow strip under each row."""
    ink = (46, 140, 96)
    cols, rows = 20, 10
    cell, strip = 74, 18
    width = cols * cell
    height = rows * cell + (rows - 1) * strip
    x0 = (PAPER_W - width) // 2
    y0 = (PAPER_H - height) // 2
    d.rectangle((x0 - 16, y0 - 16, x0 + width + 16, y0 + height + 16), outline=ink, width=4)
    y = y0
    for r in range(rows):
        d.rectangle((x0, y, x0 + width, y + cell), outline=ink, width=2)
        for c in range(1, cols):
            x = x0 + c * cell
            d.line((x, y, x, y + cell), fill=ink, width=1)
        y += cell + strip


def graph(d):
    minor, major, bold = (205, 225, 245), (140, 180, 225), (90, 140, 205)
    step = 12
    for x in range(0, PAPER_W + 1, step):
        k = x // step
        c, w = (bold, 2) if k % 10 == 0 else ((major, 1) if k % 5 == 0 else (minor, 1))
        d.line((x, 0, x, PAPER_H), fill=c, width=w)
    for y in range(0, PAPER_H + 1, step):
        k = y // step
        c, w = (bold, 2) if k % 10 == 0 else ((major, 1) if k % 5 == 0 else (minor, 1))
        d.line((0, y, PAPER_W, y), fill=c, width=w)


def write_papers():
    need_pil()
    save_gif(blackboard(), "BlackBoard.gif")
    save_gif(lined(music), "MusicNote.gif")
    save_gif(lined(english), "EnglishNote.gif")
    save_gif(lined(genkou), "ManuScript_j.gif")
    save_gif(lined(wongoji), "ManuScript_k.gif")
    save_gif(lined(graph), "GraphNote.gif")


def write_cursor():
    """Pen.Cur: the pen cursor of window mode, a 32 x 32 cursor file with its hot spot on the tip."""
    need_pil()
    from PIL import Image, ImageDraw
    s = 8
    img = Image.new("RGBA", (32 * s, 32 * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)

    def turned(points):
        # the pen lies along x on the design grid and is turned by 135 degrees about (16, 16),
        # then shifted so that its tip lands on (3, 28), as the canvas's dot-pen cursor
        out = []
        c, si = math.cos(math.radians(135)), math.sin(math.radians(135))
        for x, y in points:
            x, y = x - 16, y - 16
            out.append(((x * c - y * si + 16 - 3.8) * s, (x * si + y * c + 16 + 2.8) * s))
        return out

    ink, white = (38, 48, 59, 255), (255, 255, 255, 255)
    body = turned([(4, 12.4), (22, 12.4), (22, 19.6), (4, 19.6)])
    tip = turned([(22, 12.4), (30.5, 16), (22, 19.6)])
    lead = turned([(27.4, 14.7), (30.5, 16), (27.4, 17.3)])
    for poly in (body, tip):
        d.polygon(poly, fill=white, outline=ink)
        d.line(poly + [poly[0]], fill=ink, width=int(1.4 * s), joint="curve")
    d.polygon(lead, fill=ink)
    small = img.resize((32, 32), Image.LANCZOS)

    # A cursor file: directory (type 2), one entry with the hot spot, a 32-bit DIB with its AND mask.
    hot = (3, 28)
    pixels = small.load()
    xor = bytearray()
    for y in range(31, -1, -1):  # bottom-up rows
        for x in range(32):
            r, g, b, a = pixels[x, y]
            xor += bytes((b, g, r, a))
    mask = bytearray()
    for y in range(31, -1, -1):
        row = 0
        for x in range(32):
            if pixels[x, y][3] == 0:
                row |= 1 << (31 - x)
        mask += struct.pack(">I", row)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    data = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", 32, 32, 0, 0, hot[0], hot[1], len(image), 22)
    out = os.path.join(ROOT, "Cursor", "Pen.Cur")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(data + image)
    print("wrote", os.path.relpath(out, ROOT))


def main(argv):
    what = set(argv[1:]) or {"icons", "papers", "cursor"}
    unknown = what - {"icons", "papers", "cursor"}
    if unknown:
        raise SystemExit("usage: make-art.py [icons] [papers] [cursor]")
    if "icons" in what:
        write_icons()
    if "papers" in what:
        write_papers()
    if "cursor" in what:
        write_cursor()


if __name__ == "__main__":
    main(sys.argv)
