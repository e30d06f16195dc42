#!/usr/bin/env python3
"""Generates the two theme files and their artwork from one palette per theme.

    scripts/make-theme.py            # writes resources/theme_*.plist and resources/images/*.svg
    scripts/make-theme.py --check    # fails when the committed files differ from what it makes

Every value comes from a palette, so the light ("default") and dark ("black") themes stay one design:
the same type scale, the same geometry and the same roles, only the colours change. The keys and
their kinds are read from src/appearance/theme/GRThemeKeys.h, the one list the code uses too.

It also writes the test theme (tests/fixtures/theme/): every colour key gets a colour of its own and
every image key a flat picture of its own colour, so a screen test can tell which key painted a pixel.
"""
import math
import os
import re
import sys
from xml.sax.saxutils import escape

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEYS_HEADER = os.path.join(ROOT, 'src', 'appearance', 'theme', 'GRThemeKeys.h')
RESOURCES = os.path.join(ROOT, 'resources')
IMAGES = os.path.join(RESOURCES, 'images')
TEST_THEME = os.path.join(ROOT, 'tests', 'fixtures', 'theme')

# ---------------------------------------------------------------------------------------------
# Palettes. Colours are "#rrggbb" or ("#rrggbb", alpha).

PALETTES = {
    'default': dict(
        style_word='default', bar_style='UIBarStyleDefault', status_bar_style='UIStatusBarStyleDefault',
        window='#dfe3e8', surface='#f6f7f9', surface_alt='#eceff3', card='#ffffff',
        bar_top='#eef1f4', bar_bottom='#cfd6dd', bar_edge='#aab3bc', bar_light='#ffffff',
        rail_top='#3a4550', rail_bottom='#26303a', rail_edge='#151b21', rail_ink='#e8edf2',
        ink='#1f2933', ink2='#52606d', ink3='#8a96a3', ink_disabled='#b3bcc5',
        line='#cbd2d9', line_light='#ffffff', line_dark='#9aa5b1',
        accent='#1f6fb2', accent_dark='#15558a', accent_light='#d6e6f5', on_accent='#ffffff',
        warn='#c2412d', good='#2f9e5b', star='#e0a416',
        text_shadow=('#ffffff', 0.8), text_shadow_offset='0,1',
        on_accent_shadow=('#0b3a61', 0.5), on_accent_shadow_offset='0,-1',
        overlay=('#10161c', 0.78), unread='#1f6fb2',
    ),
    'black': dict(
        style_word='black', bar_style='UIBarStyleBlack', status_bar_style='UIStatusBarStyleBlackOpaque',
        window='#101316', surface='#1b1f23', surface_alt='#22272c', card='#262b31',
        bar_top='#343a41', bar_bottom='#1d2126', bar_edge='#0a0c0e', bar_light='#4a525b',
        rail_top='#2a2f35', rail_bottom='#16191c', rail_edge='#000000', rail_ink='#d9dee3',
        ink='#e4e7ea', ink2='#a9b1ba', ink3='#78828c', ink_disabled='#4d565f',
        line='#0c0e10', line_light='#30363d', line_dark='#000000',
        accent='#e89a2c', accent_dark='#b8741a', accent_light='#3a2f20', on_accent='#1a1206',
        warn='#e0674f', good='#5cc486', star='#f0b429',
        text_shadow=('#000000', 0.7), text_shadow_offset='0,-1',
        on_accent_shadow=('#ffffff', 0.3), on_accent_shadow_offset='0,1',
        overlay=('#000000', 0.8), unread='#e89a2c',
    ),
}

# One type scale for both themes (points).
TYPE = dict(caption=12, small=13, body=14, title=16)
FACE = 'Helvetica'
FACE_BOLD = 'Helvetica-Bold'


def rgb(c):
    c = c.lstrip('#')
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def unit(colour):
    """Theme colour text: red, green, blue (and alpha) on the 0 to 1 scale."""
    alpha = 1.0
    if isinstance(colour, tuple):
        colour, alpha = colour
    parts = [f'{v / 255:.3f}'.rstrip('0').rstrip('.') or '0' for v in rgb(colour)]
    if alpha != 1.0:
        parts.append(f'{alpha:g}')
    return ','.join(p if p else '0' for p in parts)


def css_numbers(colour):
    """Numbers for the page's rgb(): 0 to 255."""
    if isinstance(colour, tuple):
        colour = colour[0]
    return ','.join(str(v) for v in rgb(colour))


def css_colour(colour):
    if isinstance(colour, tuple):
        c, a = colour
        r, g, b = rgb(c)
        return f'rgba({r},{g},{b},{a:g})'
    return colour


def svg_fill(colour):
    if isinstance(colour, tuple):
        return f'fill="{colour[0]}" fill-opacity="{colour[1]:g}"'
    return f'fill="{colour}"'


def svg_stroke(colour):
    if isinstance(colour, tuple):
        return f'stroke="{colour[0]}" stroke-opacity="{colour[1]:g}"'
    return f'stroke="{colour}"'


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return '#' + ''.join(f'{round(x + (y - x) * t):02x}' for x, y in zip(ra, rb))


# ---------------------------------------------------------------------------------------------
# Keys

def read_keys():
    text = open(KEYS_HEADER).read()
    kinds = {}
    for macro, body in re.findall(r'#define GR_THEME_(\w+)_KEYS\(X\)((?:.*\\\n)*.*\n)', text):
        kinds[macro.lower()] = re.findall(r'X\((\w+), "([^"]+)"\)', body)
    return kinds


def words(key):
    """Lower-case words of a key, whatever its spelling: camelCase, snake_case or both."""
    key = re.sub(r'([A-Z]+)([A-Z][a-z])', r'\1_\2', key)
    key = re.sub(r'([a-z0-9])([A-Z])', r'\1_\2', key)
    return [w.lower() for w in re.split(r'[_\W]+', key) if w]


def has(ws, *names):
    return any(n in ws for n in names)


# ---------------------------------------------------------------------------------------------
# Colours by role

def colour_for(key, p):
    ws = words(key)
    selected = has(ws, 'select', 'selected', 'click', 'h', 'on', 'active', 'highlighted')
    if has(ws, 'shadow'):
        if selected or has(ws, 'bubble') and selected:
            return p['on_accent_shadow']
        return p['text_shadow']
    if has(ws, 'disable'):
        return p['ink_disabled']
    if has(ws, 'line', 'lines', 'separoter', 'seperate', 'separate', 'separator', 'dividing', 'division',
           'border', 'edge', 'upperline', 'bottomline', 'lrline'):
        if has(ws, 'light', 'up', 'top', 'upper'):
            return p['line_light']
        if has(ws, 'dark', 'down', 'bottom', 'right'):
            return p['line']
        return p['line']
    if has(ws, 'bg', 'background', 'backgroud'):
        if selected:
            return p['accent']
        if has(ws, 'table', 'items', 'window', 'content', 'itemview'):
            return p['surface']
        if has(ws, 'time', 'double'):
            return p['surface_alt']
        return p['card']
    if has(ws, 'bubble'):
        return p['on_accent']
    if has(ws, 'link', 'url'):
        return p['on_accent'] if selected else p['accent']
    if has(ws, 'red'):
        return p['warn']
    if selected:
        return p['on_accent'] if has(ws, 'cell', 'item', 'search', 'service', 'button', 'signin') else p['accent']
    if has(ws, 'unread'):
        return p['ink']
    if has(ws, 'read', 'date', 'source', 'summary', 'content', 'description', 'footer', 'hint', 'prompt',
           'detail', 'folder', 'place'):
        return p['ink2'] if not has(ws, 'date', 'place', 'footer') else p['ink3']
    if has(ws, 'button', 'bt'):
        return p['accent']
    if has(ws, 'color', 'colour') and has(ws, 'bar', 'segmented'):
        return p['bar_bottom']
    return p['ink']


SPECIAL_COLOURS = {
    'keyWindowBackgroundColor': 'window',
    'itemsBackgroundColor': 'surface',
    'itemlistTableBgColor': 'surface',
    'itemlistTableBackgroundColor': 'surface',
    'itemviewBackgroundColor': 'surface',
    'itemview_bg_color': 'card',
    'popover_bg_color': 'card',
    'statusview_bg_color': 'bar_bottom',
    'statusview_bg_edge_color': 'bar_edge',
    'service_toolbar_bg_color': 'bar_bottom',
    'splitview_dividing_line_left_color': 'line_dark',
    'splitview_dividing_line_right_color': 'line_light',
    'itemview_page_division_color': 'line_dark',
    'itemview_page_division_color_right': 'line_light',
    'statusview_text_color': 'ink2',
    'taglist_cell_title_color': 'ink',
    'taglist_cell_bubble_color': 'on_accent',
    'taglist_cell_bubble_select_color': 'on_accent',
    'itemlist_cell_title_unread_color': 'ink',
    'itemlist_cell_title_read_color': 'ink3',
    'itemlist_cell_title_normal_color': 'ink2',
    'items_cell_title_color2': 'ink2',
    'itemlist_cell_thumb_circle_color': 'line',
    'bar_color': 'bar_bottom',
    'segmented_control_color': 'bar_bottom',
    'itemlist_pulldown_background_color': 'surface_alt',
    'search_cell_single_bg_color': 'card',
    'search_cell_double_bg_color': 'surface_alt',
    'setting_cell_bg_color': 'card',
    'loveApplicationViewBackgroundColor': 'surface',
    'searchContentBGColor': 'surface',
    'feedInfoCellBGColor': 'card',
    'feedInfoCellBGSelectColor': 'accent',
    'service_cell_select_color': 'accent_light',
    'font_style_cell_select_bg_color': 'accent_light',
    'itemlist_flag_cell_background_color': 'surface_alt',
    'itemlist_flag_cell_selected_background_color': 'accent',
    'twitterDescriptionLabelRedColor': 'warn',
    'serviceToolbarBGShadowColor': 'line_dark',
    'feedInfoCellBGLRLineSelectColor': 'accent_dark',
    'subscribeButtonTextOffsetColor': 'text_shadow',
    'taglist_cell_bubble_shadow_color': 'on_accent_shadow',
    'subscribeButtonTextOnOffsetColor': 'on_accent_shadow',
    # the info popover's footer buttons are filled with the warning or the accent colour
    'feedButtonUnscribleTextColor': 'on_accent',
    'feedButtonSubscribleTextColor': 'on_accent',
    'feedButtonUnscribleTextShadowColor': 'on_accent_shadow',
    'feedButtonSubscribleTextShadowColor': 'on_accent_shadow',
}


def theme_colour(accessor, key, p):
    for name in (accessor, key):
        if name in SPECIAL_COLOURS:
            return p[SPECIAL_COLOURS[name]]
    return colour_for(key, p)


# ---------------------------------------------------------------------------------------------
# Fonts and sizes

def font_for(key):
    ws = words(key)
    if has(ws, 'bubble'):
        return f'{FACE_BOLD},{TYPE["small"]}'
    if has(ws, 'sectionview'):
        return f'{FACE_BOLD},{TYPE["caption"]}'
    if has(ws, 'date', 'source'):
        return f'{FACE},{TYPE["caption"]}'
    if has(ws, 'summary'):
        return f'{FACE},{TYPE["small"]}'
    if has(ws, 'folder'):
        return f'{FACE_BOLD},{TYPE["body"]}'
    if has(ws, 'title'):
        read = not has(ws, 'unread', 'select')
        return f'{FACE if read and has(ws, "itemlist") else FACE_BOLD},{TYPE["title"] if has(ws, "taglist", "items") else TYPE["body"]}'
    return f'{FACE},{TYPE["body"]}'


def size_for(key, p):
    ws = words(key)
    if has(ws, 'select', 'selected', 'click', 'bubble'):
        return p['on_accent_shadow_offset']
    return p['text_shadow_offset']


# ---------------------------------------------------------------------------------------------
# Strings read by the item page and the popover (pictures by name, CSS colours).

def strings_for(p, image_name):
    return {
        # numbers for rgb()
        'itemview_content_text_color_html': css_numbers(p['ink']),
        'itemview_link_color_html': css_numbers(p['accent']),
        'itemview_content_img_circle_color': css_numbers(p['line']),
        'itemview_content_img_bg_color': css_numbers(p['card']),
        'itemview_date_shadow_color_html': css_numbers(p['text_shadow']),
        'fullpost_downloading_text_color': css_numbers(p['ink2']),
        # whole CSS colours
        'itemview_date_color_html': css_colour(p['ink3']),
        'itemview_date_bg_color_html': css_colour(p['surface_alt']),
        'itemview_divider_color_html': css_colour(p['line']),
        'itemview_divider_shadow_color_html': css_colour(p['line_light']),
        'itemview_title_color_html': css_colour(p['ink']),
        'itemview_title_shadow_color_html': css_colour(p['text_shadow']),
        'itemview_title_separator_top_color_html': css_colour(p['line']),
        'itemview_title_separator_bottom_color_html': css_colour(p['line_light']),
        'itemview_content_bg_color_html': css_colour(p['card']),
        'itemview_title_a_block_border_bottom_color': css_colour(p['line']),
        'itemview_title_a_block_box_shadow_color': css_colour(p['line_light']),
        'itemview_title_a_active_text_fill_color': css_colour(p['on_accent']),
        'itemview_title_a_active_bg_color': css_colour(p['accent']),
        'itemview_title_a_active_border_bottom_color': css_colour(p['accent_dark']),
        'itemview_title_a_active_box_shadow_color': css_colour(p['line_light']),
        'itemview_title_span_color': css_colour(p['ink3']),
        'itemview_title_span_shadow_color': css_colour(p['text_shadow']),
        'itemview_title_line_color': css_colour(p['line']),
        'itemview_title_h1_color': css_colour(p['ink']),
        'itemview_title_h1_shadow_color': css_colour(p['text_shadow']),
        # pictures by bundle name
        'itemview_content_bg_img_html': image_name('itemview_content_bg_img'),
        'itemview_arrow_bg_image_html': image_name('itemview_arrow_bg_image'),
        'itemview_arrow_selected_bg_image_html': image_name('itemview_arrow_selected_bg_image'),
        'fullpost_left_button_image': image_name('fullpost_left_button_image'),
        'fullpost_left_button_selected_image': image_name('fullpost_left_button_selected_image'),
        'fullpost_left_button_highlighted_image': image_name('fullpost_left_button_highlighted_image'),
        'fullpost_right_button_image': image_name('fullpost_right_button_image'),
        'fullpost_right_button_selected_image': image_name('fullpost_right_button_selected_image'),
        'fullpost_right_button_highlighted_image': image_name('fullpost_right_button_highlighted_image'),
        'fullpost_download_button_name': image_name('fullpost_download_button'),
        'fullpost_download_button_selected_name': image_name('fullpost_download_button_selected'),
        'fullpost_downloading_img_name': image_name('fullpost_downloading_img'),
        'itemview_top_bg_image_name': image_name('itemview_top_bg_image'),
        'itemview_top_button_image_name': image_name('itemview_top_button_image'),
        'itemview_top_button_image_name2x': image_name('itemview_top_button_image'),
        'pulldownview_bg_image_name': image_name('pulldownview_bg_image'),
        'popover_topleft_string': image_name('popover_topleft'),
        'popover_topright_string': image_name('popover_topright'),
        'popover_bottomleft_string': image_name('popover_bottomleft'),
        'popover_bottomright_string': image_name('popover_bottomright'),
        'popover_top_line_string': image_name('popover_top_line'),
        'popover_bottom_line_string': image_name('popover_bottom_line'),
        'popover_left_line_string': image_name('popover_left_line'),
        'popover_right_line_string': image_name('popover_right_line'),
        'popover_up_arrow_string': image_name('popover_up_arrow'),
        'popover_down_arrow_string': image_name('popover_down_arrow'),
        'popover_left_arrow_string': image_name('popover_left_arrow'),
        'popover_right_arrow_string': image_name('popover_right_arrow'),
        'itemlist_head_bg_image': image_name('itemlist_head_bg_image'),
        # the share menu's picture of a service is "<service><tail>"
        'sharemenu_button_tail_string': f"_sharemenu_{p['style_word']}.png",
    }


ENUMS = lambda p: {
    'bar_style': p['bar_style'],
    'status_bar_style': p['status_bar_style'],
    'cell_selection_style': 'UITableViewCellSelectionStyleNone',
    'items_cell_bubble_position': 'center',
    'pullDownView_indicatorView_style': '2' if p['style_word'] == 'default' else '1',
}

# ---------------------------------------------------------------------------------------------
# Artwork: small SVG builders. Every picture is drawn in points at the size its users assume.


class Svg:
    def __init__(self, w, h):
        self.w, self.h, self.defs, self.body = w, h, [], []
        self.ids = 0

    def gradient(self, stops, vertical=True):
        self.ids += 1
        gid = f'g{self.ids}'
        x2, y2 = ('0', '1') if vertical else ('1', '0')
        s = ''.join(f'<stop offset="{o:g}" stop-color="{c[0] if isinstance(c, tuple) else c}"'
                    f' stop-opacity="{c[1] if isinstance(c, tuple) else 1:g}"/>' for o, c in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>')
        return f'fill="url(#{gid})"'

    def add(self, element):
        self.body.append(element)
        return self

    def rect(self, x, y, w, h, fill, r=0, extra=''):
        return self.add(f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" rx="{r:g}" {fill} {extra}/>')

    def path(self, d, fill='', stroke=None, width=0, extra=''):
        st = f' {svg_stroke(stroke)} stroke-width="{width:g}" stroke-linecap="round" stroke-linejoin="round"' if stroke else ''
        fill = fill or 'fill="none"'
        return self.add(f'<path d="{d}" {fill}{st} {extra}/>')

    def text(self, x, y, s, size, colour, bold=True, anchor='middle'):
        weight = 'bold' if bold else 'normal'
        return self.add(f'<text x="{x:g}" y="{y:g}" font-family="Helvetica, Nimbus Sans, Arial, sans-serif"'
                        f' font-size="{size:g}" font-weight="{weight}" text-anchor="{anchor}" {svg_fill(colour)}>'
                        f'{escape(s)}</text>')

    def render(self):
        defs = f'<defs>{"".join(self.defs)}</defs>' if self.defs else ''
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w:g}" height="{self.h:g}"'
                f' viewBox="0 0 {self.w:g} {self.h:g}">{defs}{"".join(self.body)}</svg>\n')


# Glyphs on a 24-point grid, scaled into any box.
GLYPHS = {
    'star': 'M12 2.8l2.7 5.9 6.4.7-4.8 4.3 1.4 6.3L12 16.8 6.3 20l1.4-6.3L2.9 9.4l6.4-.7z',
    'heart': 'M12 20.5S3.5 15 3.5 9.1A4.6 4.6 0 0 1 12 6.6a4.6 4.6 0 0 1 8.5 2.5C20.5 15 12 20.5 12 20.5z',
    'share': 'M18 8a3 3 0 1 0-2.9-3.7L8.6 8A3 3 0 1 0 8.6 16l6.5 3.7A3 3 0 1 0 16 17.6L9.5 14a3 3 0 0 0 0-4L16 6.4A3 3 0 0 0 18 8z',
    'dot': 'M12 7a5 5 0 1 1 0 10a5 5 0 1 1 0-10z',
    'ring': 'M12 5a7 7 0 1 1 0 14a7 7 0 1 1 0-14zm0 3a4 4 0 1 0 0 8a4 4 0 1 0 0-8z',
    'check': 'M4.5 12.5l5 5 10-11',
    'cross': 'M6 6l12 12M18 6L6 18',
    'plus': 'M12 5v14M5 12h14',
    'up': 'M5 15l7-7 7 7',
    'down': 'M5 9l7 7 7-7',
    'left': 'M15 5l-7 7 7 7',
    'right': 'M9 5l7 7-7 7',
    'refresh': 'M19 12a7 7 0 1 1-2.1-5M19 4v4h-4',
    'gear': 'M12 8.5a3.5 3.5 0 1 0 0 7a3.5 3.5 0 1 0 0-7zM12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1',
    'list': 'M4 6h16M4 12h16M4 18h16',
    'feed': 'M5 19a1.5 1.5 0 1 0 0-.01M5 12a7 7 0 0 1 7 7M5 5a14 14 0 0 1 14 14',
    'person': 'M12 4a4 4 0 1 1 0 8a4 4 0 1 1 0-8zM4 21a8 8 0 0 1 16 0',
    'people': 'M9 5a3.5 3.5 0 1 1 0 7a3.5 3.5 0 1 1 0-7zM2.5 20a6.5 6.5 0 0 1 13 0M16 5.5a3 3 0 0 1 0 6M17.5 14.5a6 6 0 0 1 4 5.5',
    'tag': 'M3 12V4h8l10 10-8 8z M7.5 7.5h.01',
    'folder': 'M3 6h7l2 2h9v11H3z',
    'folder_open': 'M3 6h7l2 2h7v3H7l-4 8zM3 19l4-8h15l-4 8z',
    'note': 'M6 3h9l4 4v14H6zM9 11h7M9 15h7',
    'comment': 'M4 5h16v11H10l-5 4v-4H4z',
    'keep': 'M7 3h10v18l-5-4-5 4z',
    'eye': 'M2.5 12S6 5.5 12 5.5 21.5 12 21.5 12 18 18.5 12 18.5 2.5 12 2.5 12zM12 9a3 3 0 1 0 0 6a3 3 0 1 0 0-6z',
    'thumb': 'M7 10v10H4V10zM7 10l4-7c2 0 2.5 1.5 2 3l-1 4h6.5c1.2 0 2 1 1.8 2.2l-1.4 6.5c-.3 1-1 1.3-2 1.3H7',
    'font': 'M5 19L11 5h2l6 14M8 14h8',
    'action': 'M12 3v12M7.5 7.5L12 3l4.5 4.5M5 12v8h14v-8',
    'info': 'M12 10.5v7M12 6.5v.01',
    'search': 'M10.5 4a6.5 6.5 0 1 1 0 13a6.5 6.5 0 1 1 0-13zM15.5 15.5L21 21',
    'picture': 'M3 5h18v14H3zM3 16l5-5 4 4 3-3 6 6M15.5 8.5h.01',
    'mail': 'M3 6h18v12H3zM3 6l9 7 9-7',
    'bird': 'M21 6c-.7.3-1.4.5-2.1.6A3.7 3.7 0 0 0 12.6 10 10.5 10.5 0 0 1 5 6.1s-3.3 7.4 4.1 10.7A11.3 11.3 0 0 1 3 18.6c9.3 5.2 18 0 18-10.4z',
    'pencil': 'M4 20l1-5L16 4l4 4L9 19zM14 6l4 4',
    'lock': 'M6 11h12v10H6zM8.5 11V7.5a3.5 3.5 0 0 1 7 0V11',
    'unlock': 'M6 11h12v10H6zM8.5 11V7.5a3.5 3.5 0 0 1 6.8-1.2',
    'logo': 'M12 3a9 9 0 1 1 0 18a9 9 0 1 1 0-18zM8 16V8l8 4z',
    'wifi_off': 'M3 3l18 18M8.5 16.5a5 5 0 0 1 7 0M12 20h.01M5 12.5a10 10 0 0 1 4-2.3M19 12.5a10 10 0 0 0-3.4-2.1M2 9a15 15 0 0 1 5-2.8',
    'stop': 'M6 6h12v12H6z',
    'scale': 'M4 10V4h6M20 14v6h-6M4 4l6 6M20 20l-6-6',
    'scale_normal': 'M10 4v6H4M14 20v-6h6M10 10L4 4M14 14l6 6',
    'dash': 'M6 12h12',
    'grip': 'M6 9h12M6 12h12M6 15h12',
    'tangle': 'M9 6l7 6-7 6z',
}
FILLED = {'star', 'heart', 'dot', 'ring', 'share', 'bird', 'logo', 'tangle'}


def glyph(svg, name, x, y, size, colour, weight=2.2):
    d = GLYPHS[name]
    s = size / 24
    transform = f'transform="translate({x:g},{y:g}) scale({s:g})"'
    if name in FILLED:
        svg.add(f'<path d="{d}" {svg_fill(colour)} fill-rule="evenodd" {transform}/>')
    else:
        svg.add(f'<path d="{d}" fill="none" {svg_stroke(colour)} stroke-width="{weight:g}"'
                f' stroke-linecap="round" stroke-linejoin="round" {transform}/>')


def panel(p, w, h, top, bottom, edge=None, light=None, r=0, vertical=True):
    """A gradient band with a one-point light line on top and a dark line at the bottom: it
    stretches in either direction without showing seams."""
    svg = Svg(w, h)
    svg.rect(0, 0, w, h, svg.gradient([(0, top), (1, bottom)], vertical), r)
    if light and vertical:
        svg.rect(r, 0, w - 2 * r, 1, svg_fill(light))
    if edge and vertical:
        svg.rect(r, h - 1, w - 2 * r, 1, svg_fill(edge))
    if edge and not vertical:
        svg.rect(w - 1, 0, 1, h, svg_fill(edge))
    if light and not vertical:
        svg.rect(0, 0, 1, h, svg_fill(light))
    return svg


def button(p, w, h, state, r=6):
    if state == 'selected':
        top, bottom, edge = p['accent'], p['accent_dark'], p['accent_dark']
    elif state == 'disabled':
        top, bottom, edge = p['surface_alt'], p['surface_alt'], p['line']
    elif state == 'pressed':
        top, bottom, edge = p['bar_bottom'], p['bar_top'], p['bar_edge']
    else:
        top, bottom, edge = p['bar_top'], p['bar_bottom'], p['bar_edge']
    svg = Svg(w, h)
    svg.rect(0.5, 0.5, w - 1, h - 1, svg.gradient([(0, top), (1, bottom)]), r, f'{svg_stroke(edge)} stroke-width="1"')
    if state not in ('selected', 'pressed'):
        svg.rect(r, 1.5, w - 2 * r, 1, svg_fill((p['bar_light'], 0.7)))
    return svg


# Buttons of the pictures the code names itself, which both themes show: no theme's accent, a
# light face or a slate one (the slate of their titles), readable on a light page, a dark one and
# the dark overlay alike.
NEUTRAL_FACES = {'light': ('#ffffff', '#d5dae2', '#8f98a8', '#1d2129'),
                 'slate': ('#5f6879', '#434a5a', '#262b35', '#ffffff')}
# Their marks in place of an accent: a grey that stands out on light rows and dark ones.
NEUTRAL_MARK = '#7d8799'


def neutral_button(w, h, face, r=6):
    top, bottom, edge, _ = NEUTRAL_FACES[face]
    svg = Svg(w, h)
    svg.rect(0.5, 0.5, w - 1, h - 1, svg.gradient([(0, top), (1, bottom)]), r, f'{svg_stroke(edge)} stroke-width="1"')
    svg.rect(r, 1.5, w - 2 * r, 1, svg_fill(('#ffffff', 0.35)))
    return svg


def icon(p, name, size, colour, badge=None):
    svg = Svg(size, size)
    if badge:
        svg.rect(0, 0, size, size, svg_fill(badge), size * 0.22)
    pad = size * 0.14 if badge else 0
    glyph(svg, name, pad, pad, size - 2 * pad, colour)
    return svg


def back_button(p, w, h, pressed):
    """A back button with its point on the left: stretchable with a left cap of 14."""
    top, bottom = (p['accent'], p['accent_dark']) if pressed else (p['bar_top'], p['bar_bottom'])
    edge = p['accent_dark'] if pressed else p['bar_edge']
    svg = Svg(w, h)
    d = f'M0.5 {h / 2:g} L12 0.5 H{w - 5.5:g} Q{w - 0.5:g} 0.5 {w - 0.5:g} 5.5 V{h - 5.5:g} Q{w - 0.5:g} {h - 0.5:g} {w - 5.5:g} {h - 0.5:g} H12 Z'
    svg.add(f'<path d="{d}" {svg.gradient([(0, top), (1, bottom)])} {svg_stroke(edge)} stroke-width="1"/>')
    return svg


def shadow(w, h, vertical=True, reverse=False, strength=0.35):
    svg = Svg(w, h)
    stops = [(0, ('#000000', strength)), (1, ('#000000', 0))]
    if reverse:
        stops = [(0, ('#000000', 0)), (1, ('#000000', strength))]
    svg.rect(0, 0, w, h, svg.gradient(stops, vertical))
    return svg


def line_image(w, h, colours):
    svg = Svg(w, h)
    for i, c in enumerate(colours):
        svg.rect(0, i, w, 1, svg_fill(c))
    return svg


def pattern(p, w, h, base, fleck):
    svg = Svg(w, h)
    svg.rect(0, 0, w, h, svg_fill(base))
    # a faint, regular weave: visible texture, no seams when tiled
    for y in range(0, h, 4):
        svg.rect(0, y, w, 1, svg_fill((fleck, 0.35)))
    return svg


def bubble(p, w, h, colour, edge):
    svg = Svg(w, h)
    svg.rect(0.5, 0.5, w - 1, h - 1, svg_fill(colour), (h - 1) / 2, f'{svg_stroke(edge)} stroke-width="1"')
    return svg


GLYPH_WORDS = [
    # before the words a key's kind shares with it ("items_cell_tangle_image" is a triangle, no picture)
    (('tangle',), 'tangle'),
    (('star', 'starred'), 'star'), (('like', 'love'), 'heart'), (('share', 'shared', 'sharing'), 'share'),
    (('kept', 'keptunread', 'keep'), 'keep'), (('unread',), 'dot'), (('read',), 'ring'),
    (('notes', 'note'), 'note'), (('comment', 'comments'), 'comment'), (('followers', 'friend', 'people'), 'people'),
    (('feed', 'subscriptions'), 'feed'), (('label',), 'folder'), (('tag',), 'tag'), (('all', 'states', 'recommended'), 'list'),
    (('refresh',), 'refresh'), (('cancel', 'close', 'quit', 'stop'), 'cross'), (('setting', 'gear'), 'gear'),
    (('add', 'subscribe', 'subscription'), 'plus'), (('pageup', 'pullup', 'up'), 'up'),
    (('pagedown', 'pulldown', 'down'), 'down'), (('backward', 'back'), 'left'), (('forward',), 'right'),
    (('checkmark', 'check'), 'check'), (('search',), 'search'), (('fonts', 'font', 'fontsize'), 'font'),
    (('action',), 'action'), (('info', 'accessor', 'accessory', 'detail'), 'right'),
    (('password',), 'lock'), (('username',), 'person'),
    (('pictures', 'picture', 'image'), 'picture'), (('email', 'mail'), 'mail'), (('twitter', 'sina'), 'bird'),
    (('logo',), 'logo'), (('markasread',), 'check'),
    (('edit',), 'pencil'), (('scale',), 'scale'), (('internet',), 'wifi_off'),
]


def glyph_for(ws):
    for names, g in GLYPH_WORDS:
        if has(ws, *names):
            return g
    return 'dot'


def state_of(ws):
    if has(ws, 'disable', 'disabled'):
        return 'disabled'
    if has(ws, 'select', 'selected', 'click', 'highlighted', 'highlight', 'h', 'on', 'open', 'pressed'):
        return 'selected'
    return 'normal'


def login_artwork(key, ws, p):
    """The sign-in form sheet (540 by 620): its backdrop with the product's name, 400 by 47 fields
    and buttons, the account list's card and the small page buttons. None for any other key."""
    if key == 'login_bg_image_pro':
        svg = pattern(p, 540, 620, p['surface'], p['line'])
        glyph(svg, 'logo', 238, 60, 64, p['accent'])
        svg.text(270, 170, 'Quillfeed', 30, p['ink'])
        svg.text(270, 200, 'Your Google Reader account', 15, p['ink2'], bold=False)
        return svg
    # The fields and the account list hold dark text of a fixed colour: they stay light in both themes.
    light = PALETTES['default']
    if key == 'login_text_input_bg':
        svg = Svg(400, 47)
        svg.rect(0.5, 0.5, 399, 46, svg_fill(light['card']), 8, f'{svg_stroke(p["line_dark"])} stroke-width="1"')
        return svg
    if key == 'login_tableview_bg_image':
        svg = Svg(400, 200)
        svg.rect(0.5, 0.5, 399, 199, svg_fill(light['card']), 10, f'{svg_stroke(p["line_dark"])} stroke-width="1"')
        return svg
    if key.startswith('login_signin_button'):
        return button(p, 400, 47, 'selected' if has(ws, 'selected') else 'normal', 8)
    if key.startswith('login_close_button'):
        return button(p, 70, 32, state_of(ws))
    if key.startswith(('login_add_button', 'login_switch_button')):
        svg = button(p, 44, 32, 'selected' if has(ws, 'selected') else 'normal')
        glyph(svg, 'plus' if has(ws, 'add') else 'left', 12, 6, 20,
              p['on_accent'] if has(ws, 'selected') else p['ink2'])
        return svg
    return None


def taglist_artwork(key, ws, p):
    """The subscription list's header and rows: 85 by 39 group buttons with their marker, the Edit
    button, the folder triangle and the reader's logo. None for any other key."""
    if key.startswith('kiPad') and has(ws, 'group'):
        pressed = has(ws, 'highlighted')
        top, bottom = (p['surface'], p['surface_alt']) if pressed else (p['bar_top'], p['bar_bottom'])
        svg = panel(p, 85, 39, top, bottom, p['bar_edge'], p['bar_light'])
        svg.rect(84, 0, 1, 39, svg_fill(p['line']))
        g = 'people' if has(ws, 'sharing') else 'list' if has(ws, 'states') else 'feed'
        glyph(svg, g, 31.5, 8, 22, p['accent'] if pressed else p['ink2'])
        return svg
    if key.startswith('kipadTaglistEditImage'):
        pressed = has(ws, 'highlighted')
        top, bottom = (p['accent'], p['accent_dark']) if pressed else (p['bar_top'], p['bar_bottom'])
        svg = panel(p, 65, 39, top, bottom, p['bar_edge'], None if pressed else p['bar_light'])
        svg.rect(0, 0, 1, 39, svg_fill(p['line_light']))
        return svg
    if key == 'taglist_group_light_image':
        svg = Svg(85, 4)
        svg.rect(12, 0, 61, 4, svg_fill(p['accent']), 2)
        return svg
    if key.startswith('kipadTaglistTangleImage'):
        svg = Svg(12, 12)
        svg.path('M3 1.5L10 6 3 10.5z', svg_fill(p['on_accent'] if has(ws, 'selected') else p['ink3']))
        return svg
    if key in ('taglist_bg_image_landscape', 'taglist_bg_image_portrain'):
        # the pane's own size: an image view stretches it over the pane
        return pattern(p, 320, 748 if has(ws, 'landscape') else 1004, p['window'], p['line'])
    if key in ('itemview_logo_image', 'loveApplicationLogoImage'):
        svg = Svg(128, 128)
        glyph(svg, 'logo', 0, 0, 128, p['line'])
        return svg
    return None


def itemlist_artwork(key, ws, p):
    """The item list's menu tab (its right part holds the mark-all and info buttons over the day
    header), the rows' unread dot and the state icons on a selected row, the pull-down arrows, and
    the subscribe bar of a previewed feed. None for any other key."""
    if key == 'itemlist_menu_bg':
        svg = Svg(404, 41)
        svg.rect(262.5, -8, 150, 48.5, svg.gradient([(0, p['bar_top']), (1, p['bar_bottom'])]), 8,
                 f'{svg_stroke(p["bar_edge"])} stroke-width="1"')
        return svg
    if key in ('itemlist_markasread_image', 'itemlist_info_image'):
        svg = Svg(36, 41)
        glyph(svg, 'check' if has(ws, 'markasread') else 'info', 8, 10, 20, p['ink2'])
        return svg
    if key.startswith('itemlist_cell_unread_') and has(ws, 'normal', 'select'):
        svg = Svg(7, 8)
        colour = p['on_accent'] if has(ws, 'select') else p['unread']
        svg.add(f'<ellipse cx="3.5" cy="4" rx="3.5" ry="3.5" {svg_fill(colour)}/>')
        return svg
    if key.startswith(('itemlist_cell_star_', 'itemlist_cell_like_', 'itemlist_cell_share_')) and has(ws, 'select'):
        return icon(p, glyph_for(ws), 16, p['on_accent'])
    if key == 'search_subscribe_menu_bg_img':
        return panel(p, 404, 76, p['bar_top'], p['bar_bottom'], p['bar_edge'], p['bar_light'])
    if key.startswith('search_subscribe_bt_'):
        state = 'disabled' if has(ws, 'disable') else 'selected' if has(ws, 'select') else 'normal'
        svg = button(p, 160, 36, state, 8)
        label = 'Subscribed' if state == 'disabled' else 'Subscribe'
        svg.text(80, 23, label, 14, p['on_accent'] if state == 'selected' else p['ink3'] if state == 'disabled' else p['ink'])
        return svg
    if key in ('itemlist_pulldown_arrow_image', 'itemlist_pullup_arrow_image'):
        svg = Svg(24, 40)
        down = has(ws, 'pulldown')
        svg.path('M12 4V36' + ('M4 28L12 36 20 28' if down else 'M4 12L12 4 20 12'), '', p['ink3'], 2.5)
        return svg
    return None


def info_artwork(key, ws, p):
    """The feed and folder info popover: the rows' chevron and the footer's buttons (Unsubscribe
    and Delete Folder in the warning colour, Subscribe in the accent). None for any other key."""
    if key in ('feedInfoCellAccessorImage', 'feedInfoCellAccessorSelectImage'):
        svg = Svg(10, 14)
        colour = p['on_accent'] if has(ws, 'select') else p['ink3']
        svg.path('M2 1.5L8 7 2 12.5', '', colour, 2.5)
        return svg
    if key in ('feedButtonUnscribleImage', 'feedButtonSubscribeImage'):
        top = p['warn'] if key == 'feedButtonUnscribleImage' else p['accent']
        bottom = mix(top, '#000000', 0.25)
        svg = Svg(60, 40)
        svg.rect(0.5, 0.5, 59, 39, svg.gradient([(0, top), (1, bottom)]), 8,
                 f'{svg_stroke(mix(top, "#000000", 0.45))} stroke-width="1"')
        svg.rect(8, 1.5, 44, 1, svg_fill(('#ffffff', 0.35)))
        return svg
    return None


def picker_artwork(key, ws, p):
    """The font and theme choosers: a family's sample, set in the family itself and starting past
    the row's dot (drawn at x 15), and the two theme rows, each a small picture of its own theme
    whatever the theme in force. None for any other key."""
    families = {'fontsize_baskerville': 'Baskerville', 'fontsize_cochin': 'Cochin', 'fontsize_georgia': 'Georgia',
                'fontsize_helvetica': 'Helvetica', 'fontsize_palatino': 'Palatino',
                'fontsize_times_new_roman': 'Times New Roman', 'fontsize_verdana': 'Verdana'}
    if key in families:
        svg = Svg(196, 30)
        svg.add(f'<text x="36" y="20" font-family="{families[key]}, serif" font-size="16"'
                f' {svg_fill(p["ink"])}>{escape(families[key])}</text>')
        return svg
    if key in ('set_theme_cell_default_bg', 'set_theme_cell_stealth_bg'):
        own = PALETTES['default' if key == 'set_theme_cell_default_bg' else 'black']
        svg = Svg(440, 80)
        svg.rect(0.5, 0.5, 439, 79, svg.gradient([(0, own['surface']), (1, own['surface_alt'])]), 10,
                 f'{svg_stroke(own["bar_edge"])} stroke-width="1"')
        svg.rect(16, 14, 64, 52, svg_fill(own['window']), 4, f'{svg_stroke(own["line"])} stroke-width="1"')
        for row in range(3):
            svg.rect(22, 21 + row * 15, 40, 4, svg_fill(own['ink2']), 2)
            svg.rect(66, 20 + row * 15, 8, 6, svg_fill(own['unread']), 3)
        svg.text(100, 47, 'Light' if key == 'set_theme_cell_default_bg' else 'Dark', 20, own['ink'], anchor='start')
        return svg
    return None


def browser_artwork(key, ws, p):
    """The in-app browser's toolbar: glyphs the size of their 24 by 41 buttons (65 for close, 15
    by 32 for reload and stop inside the address field) and the address field, stretchable with a
    left cap of 15. None for any other key."""
    if not key.startswith('itemWeb_') or key == 'itemWeb_toolbar_bg':
        return None
    if key == 'itemWeb_url_bg':
        svg = Svg(60, 32)
        svg.rect(0.5, 0.5, 59, 31, svg_fill(p['card']), 8, f'{svg_stroke(p["line_dark"])} stroke-width="1"')
        return svg
    if key in ('itemWeb_refresh_bg', 'itemWeb_stop_bg'):
        svg = Svg(15, 32)
        glyph(svg, 'refresh' if key == 'itemWeb_refresh_bg' else 'cross', 0, 8.5, 15, p['ink3'], 2.6)
        return svg
    if key == 'itemWeb_quit_bg':
        svg = Svg(65, 41)
        svg.rect(64, 6, 1, 29, svg_fill(p['line']))
        glyph(svg, 'cross', 21.5, 9.5, 22, p['ink2'])
        return svg
    names = {'itemWeb_backward_bg': 'left', 'itemWeb_forward_bg': 'right', 'itemWeb_action_bg': 'action',
             'itemWeb_scale_bg': 'scale', 'itemWeb_scale_normal_bg': 'scale_normal'}
    svg = Svg(24, 41)
    glyph(svg, names[key], 1, 9.5, 22, p['ink2'])
    return svg


def feedback_artwork(key, ws, p):
    """The share and feedback pane's buttons: wide enough for their titles, the pane's column
    takes its width from them; the note composer's text box at the size it is shown. None for
    any other key."""
    if key == 'noteTextViewBg':
        svg = Svg(420, 168)
        svg.rect(0.5, 0.5, 419, 167, svg_fill(p['card']), 8, f'{svg_stroke(p["line_dark"])} stroke-width="1"')
        return svg
    if key == 'loveApplicationButtonBG':
        return button(p, 280, 44, 'normal', 8)
    if key == 'loveApplicationButtonClickBG':
        return button(p, 280, 44, 'selected', 8)
    return None


def service_artwork(key, ws, p):
    """Buttons that say what they do: the reader's Subscribe button (85 by 28, its title drawn by
    the button), the Delicious form's Yahoo ID button, the Sina Weibo picture switch (a picture, crossed out while off), the composers'
    text frame over the limit, and the full-text hint's yes and no. None for any other key."""
    if key.startswith('delicious_yahoo_sign_button'):
        # the Delicious form's Yahoo ID button: drawn over its whole frame (367 by 46), its title
        # drawn by the form, in the accent while pressed: so pressed, it sinks in
        return button(p, 367, 46, 'pressed' if state_of(ws) == 'selected' else 'normal', 8)
    if key in ('service_subscription', 'service_subscription_on'):
        return button(p, 85, 28, 'selected' if key.endswith('_on') else 'normal', 6)
    if key.startswith('sinaUpdateButton'):
        on = has(ws, 'open', 'click')
        svg = button(p, 60, 32, 'selected' if on else 'normal')
        glyph(svg, 'picture', 19, 5, 22, p['on_accent'] if on else p['ink3'])
        if not on:
            svg.path('M18 27L42 5', '', p['warn'], 2.5)
        return svg
    if key in ('service_textview_bg', 'service_textview_ignor_bg'):
        # the composers' text frame, at the size they show it (Sina Weibo's 430 by 200; Twitter's is a
        # little narrower), in the warning colour over the limit
        over = key == 'service_textview_ignor_bg'
        svg = Svg(430, 200)
        svg.rect(1, 1, 428, 198, svg_fill(p['card']), 10,
                 f'{svg_stroke(p["warn"] if over else p["line_dark"])} stroke-width="{2 if over else 1}"')
        return svg
    if key.startswith('fullpost_hint_view_') and has(ws, 'yes', 'no'):
        pressed = has(ws, 'selected')
        svg = button(p, 60, 32, 'selected' if pressed else 'normal')
        svg.text(30, 21, 'Yes' if has(ws, 'yes') else 'No', 14, p['on_accent'] if pressed else p['ink'])
        return svg
    return None


def artwork_for(key, p):
    """The picture of an image key, by what its name says it is."""
    ws = words(key)
    state = state_of(ws)
    ink = {'selected': p['accent'], 'disabled': p['ink_disabled'], 'normal': p['ink2']}[state]
    own = (taglist_artwork(key, ws, p) or login_artwork(key, ws, p) or itemlist_artwork(key, ws, p)
           or info_artwork(key, ws, p) or picker_artwork(key, ws, p) or browser_artwork(key, ws, p)
           or feedback_artwork(key, ws, p))
    if own:
        return own
    own = service_artwork(key, ws, p)
    if own:
        return own
    # the main screen's 44-point vertical rail and what sits on it
    if key in ('gToolbarPortraitBGImage', 'gToolbarLandscapeBGImage'):
        return panel(p, 44, 748, p['rail_top'], p['rail_bottom'], p['rail_edge'], None, vertical=False)
    if key.startswith('gtoolbar_switch'):
        return switch_part(key, p)
    if key.startswith('gtoolbar_'):
        g = glyph_for(ws)
        colour = p['accent'] if state == 'selected' else p['rail_ink']
        svg = Svg(44, 44)
        glyph(svg, g, 11, 11, 22, colour)
        return svg
    if has(ws, 'navigation') and has(ws, 'back'):
        if has(ws, 'mid'):
            return panel(p, 8, 29, p['bar_top'], p['bar_bottom'], p['bar_edge'], p['bar_light'])
        if has(ws, 'right'):
            return button(p, 10, 29, state, 5)
        return back_button(p, 60, 29, state == 'selected')
    if has(ws, 'bubble'):
        colour = p['accent'] if not has(ws, 'highlight', 'h') else p['on_accent']
        edge = p['accent_dark'] if not has(ws, 'highlight', 'h') else p['accent']
        return bubble(p, 30, 20, colour, edge)
    if has(ws, 'shadow') or has(ws, 'mask', 'edge'):
        if has(ws, 'toolbar', 'topbar', 'time', 'tableview'):
            return shadow(8, 6)
        return shadow(8, 8, vertical=False)
    if has(ws, 'line', 'separator', 'dividingline', 'dividing'):
        return line_image(8, 2, [p['line'], p['line_light']])
    if has(ws, 'dot'):
        svg = Svg(12, 12)
        glyph(svg, 'dot', 0, 0, 12, p['accent'] if state == 'selected' else p['ink3'])
        return svg
    if has(ws, 'baskerville', 'cochin', 'georgia', 'helvetica', 'palatino', 'times', 'verdana'):
        family = {'baskerville': 'Baskerville', 'cochin': 'Cochin', 'georgia': 'Georgia', 'helvetica': 'Helvetica',
                  'palatino': 'Palatino', 'times': 'Times New Roman', 'verdana': 'Verdana'}
        name = next(v for k, v in family.items() if k in ws)
        svg = Svg(160, 30)
        svg.text(80, 20, name, 15, p['ink'], bold=False)
        return svg
    if has(ws, 'large', 'small') and has(ws, 'fontsize', 'font'):
        large = has(ws, 'large')
        if has(ws, 'bt'):
            svg = button(p, 44, 34, state)
        else:
            svg = Svg(30, 30)
        svg.text(svg.w / 2, svg.h / 2 + (6 if large else 4), 'A', 18 if large else 12, p['ink'])
        return svg
    if has(ws, 'checkmark', 'check') and not has(ws, 'bg', 'background'):
        return icon(p, 'check', 20, p['accent'])
    # The old-skool fields' icons are glyphs; only their backgrounds are boxes.
    if has(ws, 'bg', 'background', 'bar', 'toolbar', 'deep', 'head', 'menu', 'content', 'prompt', 'input',
           'textview', 'texfield', 'skool', 'gap') and not (has(ws, 'skool') and has(ws, 'icon')) \
            or key in ('setBarBG', 'searchBarImage', 'loveApplicationButtonBG'):
        return background_for(key, ws, state, p)
    if has(ws, 'button', 'bt'):
        return button(p, 60, 32, state)
    size = 16 if has(ws, 'itemlist', 'items', 'cell') else 24 if has(ws, 'service', 'item', 'web', 'skool') else 20
    return icon(p, glyph_for(ws), size, ink)


def background_for(key, ws, state, p):
    if has(ws, 'taglist', 'tableview', 'setting', 'login', 'love', 'itemview') and has(ws, 'bg', 'background') \
            and not has(ws, 'cell', 'button', 'input', 'prompt', 'gap', 'arrow'):
        return pattern(p, 16, 16, p['window'] if has(ws, 'taglist') else p['surface'], p['line'])
    if has(ws, 'button', 'bt'):
        return button(p, 60, 32, state)
    if has(ws, 'input', 'textview', 'texfield', 'textfield', 'skool', 'search') and not has(ws, 'bar', 'navigation'):
        svg = Svg(60, 32)
        svg.rect(0.5, 0.5, 59, 31, svg_fill(p['card']), 6, f'{svg_stroke(p["line_dark"])} stroke-width="1"')
        return svg
    if state == 'selected' or has(ws, 'select', 'selected'):
        return panel(p, 16, 44, p['accent'], p['accent_dark'], p['accent_dark'], None)
    if has(ws, 'cell', 'time', 'head', 'flag', 'date'):
        return panel(p, 16, 44, p['card'], p['surface_alt'], p['line'], p['line_light'])
    return panel(p, 16, 44, p['bar_top'], p['bar_bottom'], p['bar_edge'], p['bar_light'])


def switch_part(key, p):
    """The show-new switch of the rail, 44 by 151: a track, a knob covering one half, and the
    two labels that sit on the knob's two resting places."""
    w, h, kh = 44, 151, 75
    if key == 'gtoolbar_switch_bg_image':
        svg = Svg(w, h)
        svg.rect(4.5, 0.5, w - 9, h - 1, svg_fill(p['rail_bottom']), 8, f'{svg_stroke(p["rail_edge"])} stroke-width="1"')
        return svg
    if key.startswith('gtoolbar_switch_switcher'):
        disabled = key.endswith('disabled')
        top = p['ink_disabled'] if disabled else p['accent']
        bottom = p['ink_disabled'] if disabled else p['accent_dark']
        svg = Svg(w, kh)
        svg.rect(4.5, 0.5, w - 9, kh - 1, svg.gradient([(0, top), (1, bottom)]), 8,
                 f'{svg_stroke(p["rail_edge"])} stroke-width="1"')
        return svg
    label = 'NEW' if '_new_' in key else 'ALL'
    on = key.endswith('_on')
    svg = Svg(34, 20)
    svg.text(17, 14, label, 11, p['on_accent'] if on else p['rail_ink'])
    return svg


# Pictures that the code names itself (not through a theme key). One look for both themes,
# drawn on the dark overlay or on their own, in neither theme's accent.
def named_artwork(p):
    white = '#ffffff'
    art = {}
    loading = Svg(160, 160)
    loading.rect(0, 0, 160, 160, svg_fill(p['overlay']), 16)
    art['loading'] = loading
    check = Svg(56, 56)
    glyph(check, 'check', 0, 0, 56, white, 2.6)
    art['loading_check'] = check
    art['green_hook'] = icon(p, 'check', 20, p['good'])
    for name, g, on in [('star', 'star', True), ('staroff', 'star', False), ('share', 'share', True),
                        ('shareoff', 'share', False), ('likeOn', 'heart', True), ('likeOff', 'heart', False),
                        ('keepReadOn', 'keep', True), ('keepReadOff', 'keep', False),
                        ('show_new_hint', 'dot', True), ('show_all_hint', 'list', True)]:
        svg = Svg(36, 36)
        glyph(svg, g, 2, 2, 32, white if on else (white, 0.45))
        art[name] = svg
    art['search_addFeed'] = icon(p, 'plus', 24, NEUTRAL_MARK)
    art['search_feedAdded'] = icon(p, 'check', 24, p['good'])
    art['empty'] = Svg(1, 1)
    for name, g in [('tag_all_items', 'list'), ('tag_comments', 'comment'), ('tag_feed', 'feed'),
                    ('tag_followers', 'people'), ('tag_kept_unread', 'keep'), ('tag_label_open', 'folder_open'),
                    ('tag_notes', 'note'), ('tag_shared', 'share'), ('tag_starred', 'star')]:
        art[name] = icon(p, g, 20, p['ink2'])
    # the full-text question panel, as large as the reader lays it out (338 by 244): a callout whose
    # arrow, in the middle, points up or down at the download button, and its yes and no buttons
    # with their words (80 wide, so that both fit between its margins)
    w, h, arrow = 338, 244, 34
    for direction in ('up', 'down'):
        svg = Svg(w, h)
        top = arrow if direction == 'up' else 0
        body = h - arrow
        outline = f'{svg_stroke(("#ffffff", 0.3))} stroke-width="1"'
        svg.rect(0.5, top + 0.5, w - 1, body - 1, svg_fill(p['overlay']), 12, outline)
        if direction == 'up':
            svg.path(f'M{w / 2 - 20} {arrow + 1}L{w / 2} 1 {w / 2 + 20} {arrow + 1}z', svg_fill(p['overlay']))
            svg.path(f'M{w / 2 - 20} {arrow + 0.5}L{w / 2} 1 {w / 2 + 20} {arrow + 0.5}', '', ('#ffffff', 0.3), 1)
        else:
            svg.path(f'M{w / 2 - 20} {body - 1}L{w / 2} {h - 1} {w / 2 + 20} {body - 1}z', svg_fill(p['overlay']))
            svg.path(f'M{w / 2 - 20} {body - 0.5}L{w / 2} {h - 1} {w / 2 + 20} {body - 0.5}', '', ('#ffffff', 0.3), 1)
        art[f'full_text_select_border_img_{direction}'] = svg
    for choice, label in (('yes', 'Yes'), ('no', 'No')):
        for state in ('normal', 'highlighted'):
            # yes is the suggested answer: the light face on the dark callout, pressed the other
            # way round
            face = 'light' if (choice == 'yes') != (state == 'highlighted') else 'slate'
            svg = neutral_button(80, 36, face)
            svg.text(40, 23.5, label, 15, NEUTRAL_FACES[face][3])
            art[f'full_text_select{choice}_{state}'] = svg
    # the first-run drag hints, right of the toolbar: the item list slides left over the
    # subscription list (landscape) or is pulled back from the left edge (portrait)
    for name, size, lines, arrows in (
            ('drag_left_pane_hint', (320, 190), ('Drag left to read,', 'right to choose again'), ('left', 'right')),
            ('drag_left_edge_hint', (280, 190), ('Drag the edge right', 'to see the list again'), ('right',))):
        hw, hh = size
        svg = Svg(hw, hh)
        svg.rect(0.5, 0.5, hw - 1, hh - 1, svg_fill(p['overlay']), 14, f'{svg_stroke(("#ffffff", 0.3))} stroke-width="1"')
        # a grip: the part the finger holds
        grip_x = hw / 2 - 6 if len(arrows) == 2 else 22
        for i in range(3):
            svg.rect(grip_x + i * 5, 28, 2, 56, svg_fill(('#ffffff', 0.85)), 1)
        for side in arrows:
            x = grip_x - 70 if side == 'left' else grip_x + 28
            if len(arrows) == 1:
                x = grip_x + 40
            svg.path('M4 24h52' if side == 'right' else 'M8 24h52', '', white, 4,
                     f'transform="translate({x:g},32)"')
            head = 'M44 12l14 12-14 12' if side == 'right' else 'M20 12L6 24l14 12'
            svg.path(head, '', white, 4, f'transform="translate({x:g},32)"')
        for i, line in enumerate(lines):
            svg.text(hw / 2, 128 + i * 24, line, 17, white)
        art[name] = svg
    # the pull-to-go-back indicator: a ring and the arrow that crosses it
    for suffix, colour in (('', p['warn']), ('_tag', NEUTRAL_MARK)):
        svg = Svg(60, 24)
        svg.rect(1, 1, 58, 22, svg_fill(('#000000', 0)), 11, f'{svg_stroke(colour)} stroke-width="2"')
        art[f'pullBackCircle{suffix}'] = svg
        svg = Svg(16, 16)
        glyph(svg, 'left', 0, 0, 16, colour, 3)
        art[f'pullBackArrow{suffix}'] = svg
    # group corners and buttons of the subscription list's section headers
    for corner in ('lt', 'rt', 'lb', 'rb'):
        svg = Svg(6, 6)
        cx = 6 if corner[0] == 'l' else 0
        cy = 6 if corner[1] == 't' else 0
        svg.add(f'<circle cx="{cx}" cy="{cy}" r="5.5" fill="{p["surface_alt"]}" stroke="#050505" stroke-width="1"/>')
        art[f'black_home_group_{corner}_bg'] = svg
    art['black_taglist_group_info_button_image'] = icon(p, 'info', 22, p['ink2'], badge=('#ffffff', 0.12))
    art['taglist_group_detail_button_image_default'] = icon(p, 'info', 22, p['ink2'], badge=(p['line'], 0.6))
    art['taglist_group_shadow-line_default'] = shadow(320, 6)
    # the rotation lock of the phone-size screens: open, and shut in the warning colour
    for name, g, colour in (('rotateUnlock', 'unlock', white), ('rotateLocked', 'lock', p['warn'])):
        svg = Svg(100, 100)
        svg.rect(10, 10, 80, 80, svg_fill(p['overlay']), 14)
        glyph(svg, g, 26, 26, 48, colour, 2.4)
        art[name] = svg
    # the Yahoo sign-in dialog's title bar, white on its blue: Yahoo's mark and the close cross
    svg = Svg(20, 20)
    svg.text(10, 15, 'Y!', 13, white)
    art['yahoo'] = svg
    art['closeWindow_normal'] = icon(p, 'cross', 16, white)
    # the Facebook dialog's title bar, white on its blue: Facebook's mark and the close cross
    svg = Svg(16, 16)
    svg.rect(0.5, 0.5, 15, 15, 'fill="#3b5998" stroke="#ffffff" stroke-opacity="0.6"', 2.5)
    svg.path('M10.9 16V10h2l.3-2.3h-2.3V6.3c0-.7.2-1.1 1.1-1.1h1.2V3.1a16 16 0 0 0-1.8-.1c-1.8 0-3 1.1-3 3.1v1.6H6.5V10h1.9v6z',
             f'fill="{white}"')
    art['fbicon'] = svg
    # Facebook's connect button: the small one (style 0), the wide one (style 1) and the way out
    fb_blue, fb_dark = '#3b5998', '#2d4373'
    for name, size, label in (('login', (89, 22), 'Connect'), ('login2', (176, 31), 'Connect with Facebook'),
                              ('logout', (89, 22), 'Logout')):
        for pressed in (False, True):
            bw, bh = size
            svg = Svg(bw, bh)
            svg.rect(0.5, 0.5, bw - 1, bh - 1, svg_fill(fb_dark if pressed else fb_blue), 3,
                     f'stroke="{fb_dark}" stroke-width="1"')
            svg.text(bw / 2, bh / 2 + 4.5, label, 12, white)
            art[f'{name}_down' if pressed else name] = svg
    # the old-skool Delicious header: its band, Delicious's mark and the open or shut triangle
    art['black_skool_head_bg'] = panel(p, 16, 44, p['surface'], p['surface_alt'], p['line'], p['line_light'])
    svg = Svg(22, 22)
    for i, (x, y, c) in enumerate(((0, 0, '#3274d1'), (11, 0, '#ffffff'), (0, 11, '#000000'), (11, 11, '#d3d2d2'))):
        svg.rect(x, y, 11, 11, f'fill="{c}"')
    svg.rect(0.5, 0.5, 21, 21, 'fill="none" stroke="#000000" stroke-opacity="0.4"')
    art['delicious'] = svg
    for name, d in (('dot_up', 'M2 9L7 3 12 9z'), ('dot_down', 'M2 4L7 10 12 4z')):
        svg = Svg(14, 13)
        svg.path(d, svg_fill(p['ink2']))
        art[name] = svg
    svg = Svg(16, 16)
    svg.path('M4 4l8 8M12 4l-8 8', '', white, 2)
    art['close'] = svg
    return art


# The "Full Post" settings pane's two buttons: one look for both themes, as their title colours
# are: the light face under the slate title, pressed the slate face under the white one.
def settings_artwork(p):
    return {'fullpostSettingButton': button(p, 140, 43, 'normal', 8),
            'fullpostSettingButtonSelected': neutral_button(140, 43, 'slate', 8)}


# The share list's rows: each row is a picture named by the row and the theme's tail string, a
# glyph beside the service's name.
SHARE_ROWS = [('Note', 'Note', 'note'), ('Email', 'Email', 'mail'), ('Twitter', 'Twitter', 'bird'),
              ('Facebook', 'Facebook', 'people'), ('ReadItLater', 'Read It Later', 'keep'),
              ('Instapaper', 'Instapaper', 'keep'), ('Delicious', 'Delicious', 'tag'), ('Evernote', 'Evernote', 'note'),
              ('Pinboard', 'Pinboard', 'tag'), ('SinaMiniBlog', 'Sina Weibo', 'bird'), ('Zootool', 'Zootool', 'picture'),
              ('Safari', 'Open in Browser', 'action'), ('CopyLink', 'Copy Link', 'list'),
              ('GMobilizer', 'Google Mobilizer', 'font'), ('IMobilizer', 'Instapaper Mobilizer', 'font')]


def sharemenu_artwork(p):
    art = {}
    for row, title, g in SHARE_ROWS:
        svg = Svg(208, 40)
        glyph(svg, g, 14, 10, 20, p['accent'])
        svg.text(44, 25.5, title, 15, p['ink'], anchor='start')
        art[f"{row}_sharemenu_{p['style_word']}"] = svg
    return art


# Pictures named by theme strings (the item page and the popover).
def string_artwork(p, theme):
    art = {}
    art['itemview_content_bg_img'] = pattern(p, 16, 16, p['card'], p['surface_alt'])
    for name, pressed in (('itemview_arrow_bg_image', False), ('itemview_arrow_selected_bg_image', True)):
        svg = Svg(30, 30)
        glyph(svg, 'right', 7, 7, 16, p['on_accent'] if pressed else p['ink3'])
        art[name] = svg
    for side in ('left', 'right'):
        for state in ('', '_selected', '_highlighted'):
            st = 'selected' if state == '_selected' else 'normal'
            svg = button(p, 80, 30, st, 6)
            label = 'Full text' if side == 'left' else 'Summary'
            colour = p['on_accent'] if st == 'selected' else p['ink']
            if state == '_highlighted':
                svg.rect(1, 1, 78, 28, svg_fill((p['accent'], 0.25)), 6)
            svg.text(40, 19.5, label, 12, colour)
            art[f'fullpost_{side}_button{state}_image'] = svg
    for name, state in (('fullpost_download_button', 'normal'), ('fullpost_download_button_selected', 'selected')):
        svg = button(p, 164, 36, state, 8)
        svg.text(82, 23, 'Download full text', 13, p['on_accent'] if state == 'selected' else p['ink'])
        art[name] = svg
    art['fullpost_downloading_img'] = icon(p, 'refresh', 16, p['ink2'])
    art['itemview_top_bg_image'] = panel(p, 16, 44, p['bar_top'], p['bar_bottom'], p['bar_edge'], p['bar_light'])
    art['itemview_top_button_image'] = icon(p, 'up', 24, p['ink2'])
    art['pulldownview_bg_image'] = panel(p, 16, 60, p['surface_alt'], p['surface'], p['line'], None)
    # popover frame: 11-point corners and edges (the geometry counts on a top-right corner 11 wide),
    # the body's card inside; arrows 30 by 21 (21 by 30 sideways) reach 4 points into the frame's
    # edge, which starts 17 points into their 20-point band, so arrow and frame are one shape
    edge, frame = p['bar_edge'], p['bar_bottom']
    for corner in ('topleft', 'topright', 'bottomleft', 'bottomright'):
        svg = Svg(11, 11)
        cx = 11 if 'left' in corner else 0
        cy = 11 if 'top' in corner else 0
        svg.add(f'<circle cx="{cx}" cy="{cy}" r="10.5" {svg_fill(frame)} {svg_stroke(edge)} stroke-width="1"/>')
        art[f'popover_{corner}'] = svg
    for side in ('top', 'bottom', 'left', 'right'):
        svg = Svg(11, 11)
        svg.rect(0, 0, 11, 11, svg_fill(frame))
        outer = {'top': (0, 0, 11, 1), 'bottom': (0, 10, 11, 1), 'left': (0, 0, 1, 11), 'right': (10, 0, 1, 11)}[side]
        svg.rect(*outer, svg_fill(edge))
        art[f'popover_{side}_line'] = svg
    arrows = {'up': (30, 21, 'M0 21L15 0.5 30 21z', 'M0 21L15 0.5 30 21'),
              'down': (30, 21, 'M0 0L15 20.5 30 0z', 'M0 0L15 20.5 30 0'),
              'left': (21, 30, 'M21 0L0.5 15 21 30z', 'M21 0L0.5 15 21 30'),
              'right': (21, 30, 'M0 0L20.5 15 0 30z', 'M0 0L20.5 15 0 30')}
    for side, (w, h, body, sides) in arrows.items():
        svg = Svg(w, h)
        svg.path(body, svg_fill(frame))
        # the slanted sides only: the base joins the frame
        svg.path(sides, '', edge, 1)
        art[f'popover_{side}_arrow'] = svg
    art['itemlist_head_bg_image'] = panel(p, 16, 44, p['bar_top'], p['bar_bottom'], p['bar_edge'], p['bar_light'])
    return art


# ---------------------------------------------------------------------------------------------
# Writing

def plist(entries):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<plist version="1.0">', '<dict>']
    for key in sorted(entries):
        lines.append(f'\t<key>{escape(key)}</key>')
        lines.append(f'\t<string>{escape(entries[key])}</string>')
    lines += ['</dict>', '</plist>', '']
    return '\n'.join(lines)


def build():
    """Every file this script owns: path -> text."""
    keys = read_keys()
    files = {}
    for theme, p in PALETTES.items():
        prefix = theme
        image_name = lambda base: f'{prefix}_{base}.png'
        entries = {}
        for _, key in keys['image']:
            entries[key] = image_name(key)
            files[os.path.join(IMAGES, f'{prefix}_{key}.svg')] = artwork_for(key, p).render()
        for accessor, key in keys['color']:
            entries[key] = unit(theme_colour(accessor, key, p))
        for _, key in keys['font']:
            entries[key] = font_for(key)
        for _, key in keys['size']:
            entries[key] = size_for(key, p)
        strings = strings_for(p, image_name)
        for accessor, key in keys['string']:
            if key not in strings:
                raise SystemExit(f'no value for the string key {key} ({accessor})')
            entries.setdefault(key, strings[key])
        entries.update(ENUMS(p))
        for name, svg in string_artwork(p, theme).items():
            files[os.path.join(IMAGES, f'{prefix}_{name}.svg')] = svg.render()
        for name, svg in sharemenu_artwork(p).items():
            files[os.path.join(IMAGES, f'{name}.svg')] = svg.render()
        files[os.path.join(RESOURCES, f'theme_{theme}.plist')] = plist(entries)
    # pictures named by the code are drawn in the light palette: they sit on the dark overlay
    for name, svg in named_artwork(PALETTES['default']).items():
        files[os.path.join(IMAGES, f'{name}.svg')] = svg.render()
    for name, svg in settings_artwork(PALETTES['default']).items():
        files[os.path.join(IMAGES, f'{name}.svg')] = svg.render()
    files.update(test_theme(keys))
    return files


def test_theme(keys):
    """Both test themes: each colour key a colour of its own (red and green count the key, blue
    tells the theme: 200 default, 100 black), each image key a flat 8 by 8 picture of its own colour."""
    files = {}
    images = os.path.join(TEST_THEME, 'images')
    for theme, blue in (('default', 200), ('black', 100)):
        entries = {}
        for i, key in enumerate(sorted(set(k for _, k in keys['color']))):
            entries[key] = f'{(i % 16 + 1) * 14 / 255:.6f},{(i // 16 + 1) * 14 / 255:.6f},{blue / 255:.6f}'
        for i, key in enumerate(sorted(set(k for _, k in keys['image']))):
            name = f'test_{theme}_{key}'
            entries[key] = f'{name}.png'
            r, g = (i % 16 + 1) * 14, (i // 16 + 1) * 14
            svg = Svg(8, 8)
            svg.rect(0, 0, 8, 8, f'fill="#{r:02x}{g:02x}{blue - 1:02x}"')
            files[os.path.join(images, f'{name}.svg')] = svg.render()
        for _, key in keys['font']:
            entries[key] = f'{FACE},{TYPE["body"]}'
        for i, (_, key) in enumerate(keys['size']):
            entries[key] = f'{i + 1},{-(i + 1)}'
        for accessor, key in keys['string']:
            entries.setdefault(key, f'{theme}:{key}')
        entries.update(ENUMS(PALETTES[theme]))
        files[os.path.join(TEST_THEME, f'theme_{theme}.plist')] = plist(entries)
    return files


def main():
    files = build()
    check = '--check' in sys.argv
    stale = []
    for path, text in sorted(files.items()):
        old = open(path).read() if os.path.exists(path) else None
        if old == text:
            continue
        stale.append(os.path.relpath(path, ROOT))
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
    # generated pictures that no longer belong to any key
    for folder in (IMAGES, os.path.join(TEST_THEME, 'images')):
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                path = os.path.join(folder, name)
                if name.endswith('.svg') and path not in files:
                    stale.append(os.path.relpath(path, ROOT))
                    if not check:
                        os.remove(path)
    if check and stale:
        print('out of date:', *stale[:20], sep='\n  ')
        return 1
    print(f'{len(files)} files, {len(stale)} {"stale" if check else "written"}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
