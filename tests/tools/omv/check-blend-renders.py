#!/usr/bin/python3
"""Smooth stems drawn at 1200 dpi beside the default rounding: each engraved
fixture of the project's own (abcm2ps's grace groups, MuseScore's and
LilyPond's heads with stems on both sides, LilyPond's grace heads) is rounded
both ways and every blended head drawn by poppler, cropped to the head and
its stem. Outside what the blend drew anew (its fillets and the path inside
the stem, whose boxes `omv-pdf blends` gives), the two drawings agree: no ink
added or removed. Inside it ink may only be added, or taken by a sliver
along an edge, never by a notch or by a horn cut out of the stem. Then
LilyPond's bracket: the default rounding draws its bar under the tips as
the input does, with no notch. And the PDF without a header: its rounding
passes qpdf's check with the warnings of its input alone, its one page kept.

    check-blend-renders.py OMV_PDF FIXTURES_FOLDER WORK_FOLDER"""
import os
import sys

from omvcheck import read_pgm, run, use_test_fonts

SCORES = ["abc-grace", "engraved/demo-Reunion", "lily-grace-cue", "lily-chords"]
DPI = 1200
SCALE = DPI / 72.0
# Each file's heads, evenly spread, up to this many (both stem sides come).
MOST_HEADS = 40
# A pixel differs when its grey moved by more than half the range and the
# other drawing has no pixel of its grey within SHIFT pixels: the edge of a
# head drawn as an outline where it was a glyph (through the font's
# rasteriser, its hints) moves by up to two pixels, a tenth of a point.
# Where the blend drew, ink taken away counts from one pixel on. A few
# pixels apart are the tips of a hole a glyph's rasteriser draws otherwise;
# ink added or taken makes a blob of more.
DIFFERS = 128
SHIFT = 2
LARGEST_SPECK = 3
# Pixels of the allowed boxes' margins, for the anti-aliased edge around them.
MARGIN = 3

failures = []


def fail(what):
    print("FAIL " + what)
    failures.append(what)


def page_height(pdf):
    for line in run(["pdfinfo", pdf]).stdout.decode().splitlines():
        if line.startswith("Page size:"):
            return float(line.split()[4])
    return 0.0


def crop(pdf, page, x0, y0, x1, y1, height, out):
    """The box (in the page's points, y upwards) drawn at DPI, grey."""
    px, py = int(x0 * SCALE), int((height - y1) * SCALE)
    w, h = int((x1 - x0) * SCALE) + 1, int((y1 - y0) * SCALE) + 1
    result = run(["pdftoppm", "-f", str(page), "-l", str(page), "-r", str(DPI), "-gray", "-singlefile",
                  "-x", str(px), "-y", str(py), "-W", str(w), "-H", str(h), pdf, out])
    if result.returncode != 0 or not os.path.exists(out + ".pgm"):
        return None, px, py
    image = read_pgm(out + ".pgm")
    os.remove(out + ".pgm")
    return image, px, py


def largest_blob(mask, width, height):
    largest = 0
    for start in range(width * height):
        if not mask[start]:
            continue
        mask[start], stack, size = 0, [start], 0
        while stack:
            i = stack.pop()
            size += 1
            x, y = i % width, i // width
            for ny in range(max(0, y - 1), min(height, y + 2)):
                for nx in range(max(0, x - 1), min(width, x + 2)):
                    j = ny * width + nx
                    if mask[j]:
                        mask[j] = 0
                        stack.append(j)
        largest = max(largest, size)
    return largest


def compare(name, before, after, allowed, shift=SHIFT, speck=LARGEST_SPECK):
    """Pixels that differ outside the allowed boxes (in the crop's pixels),
    and the ink removed inside them thicker than a sliver."""
    width, height, a = before
    _, _, b = after
    notches = 0
    removed = bytearray(width * height)
    outside = bytearray(width * height)
    def near(image, x, y, grey, shift):
        for ny in range(max(0, y - shift), min(height, y + shift + 1)):
            for nx in range(max(0, x - shift), min(width, x + shift + 1)):
                if abs(image[ny * width + nx] - grey) <= DIFFERS:
                    return True
        return False

    def moved(x, y, i, shift):
        return near(b, x, y, a[i], shift) and near(a, x, y, b[i], shift)

    for y in range(height):
        row = y * width
        for x in range(width):
            i = row + x
            if abs(a[i] - b[i]) <= DIFFERS:
                continue
            if not any(bx0 <= x <= bx1 and by0 <= y <= by1 for bx0, by0, bx1, by1 in allowed):
                if not moved(x, y, i, shift):
                    outside[i] = 1
            elif a[i] < b[i] and not moved(x, y, i, 1):
                removed[i] = 1
    # Removed ink that fills a 3 by 3 block is more than a sliver along an edge.
    for y in range(1, height - 1):
        for x in range(1, width - 1):
            if removed[y * width + x] and all(removed[(y + dy) * width + x + dx] for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                notches += 1
    blob = largest_blob(outside, width, height)
    if blob > speck:
        fail("%s: a blob of %d pixels differs outside what the blend drew" % (name, blob))
    if notches:
        fail("%s: ink removed where the blend drew, %d pixels deep inside a block" % (name, notches))


def check_score(omv, fixtures, work, score):
    source = os.path.join(fixtures, score + ".pdf")
    base = os.path.join(work, os.path.basename(score))
    plain, smooth = base + "-default.pdf", base + "-smooth.pdf"
    for out, settings in ((plain, []), (smooth, ["--set", "smoothStemOnHead=true"])):
        if run([omv, "round"] + settings + [source, out]).returncode != 0:
            fail(score + ": round failed")
            return
    listing = run([omv, "blends", source])
    heads = []
    for line in listing.stdout.decode().splitlines():
        f = line.split()
        if len(f) == 12 and f[0] == "page" and f[2] == "head" and f[7] == "drawn":
            heads.append((int(f[1]), [float(v) for v in f[3:7]], [float(v) for v in f[8:12]]))
    if len(heads) < 9:
        fail("%s: %d blended heads listed" % (score, len(heads)))
        return
    step = max(1, len(heads) // MOST_HEADS)
    height = page_height(source)
    for index in range(0, len(heads), step):
        page, head, drawn = heads[index]
        # The head, its fillets and a point of its stem each way.
        x0, y0 = min(head[0], drawn[0]) - 1.0, min(head[1], drawn[1]) - 1.0
        x1, y1 = max(head[2], drawn[2]) + 1.0, max(head[3], drawn[3]) + 1.0
        before, px, py = crop(plain, page, x0, y0, x1, y1, height, base + "-a")
        after, _, _ = crop(smooth, page, x0, y0, x1, y1, height, base + "-b")
        if before is None or after is None:
            fail("%s: page %d not drawn" % (score, page))
            return
        # What every blend of the page drew anew: a chord's heads lie side by side.
        boxes = [(int(d[0] * SCALE) - px - MARGIN, int((height - d[3]) * SCALE) - py - MARGIN,
                  int(d[2] * SCALE) - px + MARGIN, int((height - d[1]) * SCALE) - py + MARGIN) for p, _, d in heads if p == page]
        compare("%s page %d head at %.2f, %.2f" % (score, page, head[0], head[1]), before, after, boxes)


def check_bracket(omv, fixtures, work):
    # The bar stands left of the staves, from the top tip to the bottom one.
    source = os.path.join(fixtures, "lily-choir.pdf")
    plain = os.path.join(work, "lily-choir-default.pdf")
    if run([omv, "round", source, plain]).returncode != 0:
        fail("lily-choir: round failed")
        return
    height = page_height(source)
    before, _, _ = crop(source, 1, 43.0, 600.0, 50.5, 795.0, height, os.path.join(work, "bracket-a"))
    after, _, _ = crop(plain, 1, 43.0, 600.0, 50.5, 795.0, height, os.path.join(work, "bracket-b"))
    if before is None or after is None:
        fail("lily-choir: not drawn")
        return
    ink = sum(1 for v in before[2] if v < 128)
    if ink < 10000:
        fail("lily-choir: no bracket where it stands (%d pixels of ink)" % ink)
    # Both draw the bar and the tips alike, through one rasteriser: to the pixel.
    compare("lily-choir's bracket", before, after, [], 0, 0)


def check_headerless(omv, fixtures, work):
    source = os.path.join(fixtures, "real-no-header.pdf")
    out = os.path.join(work, "real-no-header-rounded.pdf")
    if run([omv, "round", source, out]).returncode != 0:
        fail("real-no-header: round failed")
        return
    checked = run(["qpdf", "--check", out])
    text = checked.stdout.decode()
    # qpdf warns of the missing header, as of the input's, and of nothing worse.
    if checked.returncode not in (0, 3) or "can't find PDF header" not in text or "ERROR" in text:
        fail("real-no-header: qpdf --check of the rounding: " + text.strip().replace("\n", " | "))
    pages = [line for line in run(["qpdf", "--show-npages", out]).stdout.decode().splitlines() if line.strip().isdigit()]
    if pages != ["1"]:
        fail("real-no-header: qpdf counts %r pages" % pages)


def main():
    omv, fixtures, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    use_test_fonts(work)
    for score in SCORES:
        check_score(omv, fixtures, work, score)
    check_bracket(omv, fixtures, work)
    check_headerless(omv, fixtures, work)
    if failures:
        print("%d failures" % len(failures))
        sys.exit(1)
    print("every blended head and the bracket drawn as the default rounding draws them, but for the blends")


if __name__ == "__main__":
    main()
