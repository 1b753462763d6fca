#!/usr/bin/python3
"""Draws Zeltran's pictures: the logo (resources/images/zlt-logo.svg, block
letters in the overlay colour on a 139.47 x 12.48 view box), the cover
(resources/images/zlt-cover.png) and the MuseScore thumbnail
(resources/musescore/Zeltran/thumbnail.png). The PNGs go through
rsvg-convert. Run from the repository's root."""
import os
import subprocess
import tempfile

H, T, W = 12.48, 2.6, 17.0
STEP = (139.47 - W) / 6
MID = (H - T) / 2


def r(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


LETTERS = {
    'Z': [r(0, 0, W, T), r(0, H - T, W, T), [(W - T * 1.4, T), (W, T), (T * 1.4, H - T), (0, H - T)]],
    'E': [r(0, 0, T, H), r(0, 0, W, T), r(0, MID, W - 3, T), r(0, H - T, W, T)],
    'L': [r(0, 0, T, H), r(0, H - T, W, T)],
    'T': [r(0, 0, W, T), r((W - T) / 2, 0, T, H)],
    'R': [r(0, 0, T, H), r(0, 0, W - 2, T), r(W - T, 0, T, MID + T), r(0, MID, W, T),
          [(W - 8, MID + T), (W - 5, MID + T), (W, H), (W - 3, H)]],
    'A': [r(0, T * 0.5, T, H - T * 0.5), r(W - T, T * 0.5, T, H - T * 0.5), r(1, 0, W - 2, T), r(0, MID, W, T)],
    'N': [r(0, 0, T, H), r(W - T, 0, T, H), [(0, 0), (T * 1.4, 0), (W, H), (W - T * 1.4, H)]],
}


def fmt(v):
    return ('%.2f' % v).rstrip('0').rstrip('.')


def logo_path():
    parts = []
    for i, ch in enumerate("ZELTRAN"):
        for poly in LETTERS[ch]:
            parts.append('M' + ' L'.join(fmt(x + i * STEP) + ' ' + fmt(y) for x, y in poly) + ' Z')
    return parts


NOTES = [(0, 60, 3), (3, 64, 2), (5, 67, 3), (8, 72, 4), (12, 67, 2), (14, 64, 2), (16, 62, 4), (20, 60, 6)]


def roll(x, y, w, h):
    lo, hi, total = 56, 76, 26
    rh = h / (hi - lo + 1)
    return '\n'.join('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="1" fill="#000"/>'
                     % (x + s / total * w, y + (hi - p) * rh, d / total * w - 1, rh) for s, p, d in NOTES)


def art(w, h):
    cx = w / 2
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#7c60bd"/><stop offset="1" stop-color="#6144a6"/></linearGradient></defs>
<rect width="{w}" height="{h}" rx="{w * 0.08:.0f}" fill="url(#g)"/>
<rect x="{w * 0.12:.1f}" y="{h * 0.12:.1f}" width="{w * 0.76:.1f}" height="{h * 0.36:.1f}" rx="{w * 0.03:.1f}" fill="#07030f"/>
<rect x="{w * 0.2:.1f}" y="{h * 0.18:.1f}" width="{w * 0.6:.1f}" height="{h * 0.24:.1f}" rx="3" fill="#fff" stroke="#7ec4f0" stroke-width="{max(2, w / 160):.1f}"/>
{roll(w * 0.22, h * 0.195, w * 0.56, h * 0.21)}
<circle cx="{cx}" cy="{h * 0.66:.1f}" r="{min(w, h) * 0.15:.1f}" fill="#76a172" stroke="#0b1f09" stroke-width="{max(2, w / 120):.1f}"/>
<path d="M{cx - w * 0.045:.1f} {h * 0.6:.1f} L{cx + w * 0.055:.1f} {h * 0.66:.1f} L{cx - w * 0.045:.1f} {h * 0.72:.1f} Z" fill="#f5e6b8"/>
<g transform="translate({w * 0.1:.1f} {h * 0.85:.1f}) scale({w * 0.8 / 139.47:.4f})"><path fill="#f5e6b8" d="{' '.join(logo_path())}"/></g>
</svg>
'''


def main():
    with open('resources/images/zlt-logo.svg', 'w') as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 139.47 12.48" width="139.47" height="12.48">\n'
                '<path fill="#f5e6b8" d="' + '\n'.join(logo_path()) + '"/>\n</svg>\n')
    with tempfile.TemporaryDirectory() as tmp:
        for (w, h), target in (((256, 256), 'resources/images/zlt-cover.png'),
                               ((480, 360), 'resources/musescore/Zeltran/thumbnail.png')):
            source = os.path.join(tmp, 'art.svg')
            with open(source, 'w') as f:
                f.write(art(w, h))
            subprocess.run(['rsvg-convert', source, '-o', target], check=True)


if __name__ == '__main__':
    main()
