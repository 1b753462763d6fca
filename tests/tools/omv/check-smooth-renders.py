#!/usr/bin/python3
"""Smooth stems on every engraver's output, as a viewer draws it: each
engraved fixture and each of the held set is rounded with the default
settings and with stems smoothed, both are drawn by poppler (pdftoppm) and
by MuPDF (mutool draw) at 300 dpi, and the pixels that differ are gathered
into blobs. A blended join changes a few pixels where a stem meets its head;
a head, a syllable or a bracket tip that moved or vanished changes a blob of
its whole size. No blob may be larger than a join's. Both files are made and
drawn the same way on the same machine, so the fonts the machine has play
no part.

    check-smooth-renders.py OMV_PDF FIXTURES_FOLDER WORK_FOLDER"""
import os
import sys

from omvcheck import page_count, read_pgm, run, use_test_fonts

SCORES = ["engraved/demo-Reunion", "engraved/Fugue_1-Bravura", "engraved/Dynamic_Strings-Gonville", "engraved/lilypond-piano",
          "engraved/abcm2ps-accordion", "lily-chords", "lily-choir", "lily-grace-cue", "abc-grace", "two-staves"]
DPI = 300
# A head at 300 dpi is some 250 pixels; a join, and the edge of a head drawn
# as an outline where it was a glyph, differ by at most some 50 pixels in
# poppler and 20 in MuPDF.
LARGEST_JOIN = 120

failures = []


def fail(what):
    print("FAIL " + what)
    failures.append(what)


def draw(pdf, renderer, page, out):
    if renderer == "poppler":
        result = run(["pdftoppm", "-f", str(page), "-l", str(page), "-r", str(DPI), "-gray", "-singlefile", pdf, out])
    else:
        result = run(["mutool", "draw", "-q", "-r", str(DPI), "-c", "gray", "-o", out + ".pgm", pdf, str(page)])
    if result.returncode != 0 or not os.path.exists(out + ".pgm"):
        return None
    image = read_pgm(out + ".pgm")
    os.remove(out + ".pgm")
    return image


def largest_blobs(a, b):
    """The sizes of the blobs of pixels that differ by more than a quarter
    of the grey range, largest first, with the place of the largest."""
    width, height, pa = a
    _, _, pb = b
    differs = bytearray(width * height)
    for i in range(width * height):
        if abs(pa[i] - pb[i]) > 64:
            differs[i] = 1
    sizes = []
    for start in range(width * height):
        if not differs[start]:
            continue
        differs[start] = 0
        stack, size = [start], 0
        while stack:
            i = stack.pop()
            size += 1
            x, y = i % width, i // width
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if 0 <= nx < width and 0 <= ny < height and differs[ny * width + nx]:
                    differs[ny * width + nx] = 0
                    stack.append(ny * width + nx)
        sizes.append((size, start % width, start // width))
    return sorted(sizes, reverse=True)


def main():
    omv, fixtures, work = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    use_test_fonts(os.path.join(work, "fonts"))
    for name in SCORES:
        source = os.path.join(fixtures, name + ".pdf")
        base = os.path.join(work, os.path.basename(name))
        plain, smooth = base + "-default.pdf", base + "-smooth.pdf"
        if run([omv, "round", source, plain]).returncode != 0:
            fail(name + ": the default rounding failed")
            continue
        result = run([omv, "round", "--set", "smoothStemOnHead=1", source, smooth])
        if result.returncode != 0:
            fail(name + ": the smooth-stem rounding failed")
            continue
        blended = [line for line in result.stdout.decode().splitlines() if line.startswith("blendedNoteheads:")]
        if not blended or int(blended[0].split()[1]) == 0:
            fail(name + ": no head blended")
        for page in range(1, page_count(source) + 1):
            for renderer in ("poppler", "mupdf"):
                a = draw(plain, renderer, page, base + "-a")
                b = draw(smooth, renderer, page, base + "-b")
                if a is None or b is None or a[:2] != b[:2]:
                    fail("%s page %d: %s could not draw both" % (name, page, renderer))
                    continue
                blobs = largest_blobs(a, b)
                if blobs and blobs[0][0] > LARGEST_JOIN:
                    size, x, y = blobs[0]
                    fail("%s page %d (%s): %d blobs over %d pixels, the largest %d at (%d, %d) px" %
                         (name, page, renderer, sum(1 for s in blobs if s[0] > LARGEST_JOIN), LARGEST_JOIN, size, x, y))
                else:
                    print("ok %s page %d (%s): %d blobs, the largest %d pixels" % (name, page, renderer, len(blobs), blobs[0][0] if blobs else 0))
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("every page drawn alike but where stems meet their heads")
    return 0


if __name__ == "__main__":
    sys.exit(main())
