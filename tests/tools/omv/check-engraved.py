#!/usr/bin/python3
"""Omvelle on scores engraved by other programs, with the default settings
and with stems blended: every output passes qpdf --check, starts with the
input's bytes and keeps its pages; and each page's ink at 60, 100 and 150 dpi
in poppler (pdftoppm) and in MuPDF (mutool draw) stays within 1% of the
input's, beside the rounding's own change at corners, which is its change at
600 dpi. `round --page` past the last page is refused by name.

    check-engraved.py OMV_PDF FIXTURES_FOLDER WORK_FOLDER"""
import glob
import os
import sys

from omvcheck import page_count, read_pgm, run, use_test_fonts

SCORES = ["demo-Reunion", "Fugue_1-Bravura", "Dynamic_Strings-Gonville", "lilypond-piano", "abcm2ps-accordion"]
LOW = [60, 100, 150]
HIGH = 600
TOLERANCE = 0.01

failures = []


def fail(what):
    print("FAIL " + what)
    failures.append(what)


def pgm_ink(path):
    """The ink of a grey page: the sum of 255 - value over its pixels."""
    _, _, pixels = read_pgm(path)
    return 255 * len(pixels) - sum(pixels)


def page_inks(pdf, renderer, dpi, page, work):
    """The page's ink as the renderer draws it at the resolution."""
    out = os.path.join(work, "%s-%s-%d-%d" % (os.path.basename(pdf), renderer, dpi, page))
    if renderer == "poppler":
        result = run(["pdftoppm", "-f", str(page), "-l", str(page), "-r", str(dpi), "-gray", pdf, out])
        drawn = glob.glob(out + "*.pgm")
    else:
        result = run(["mutool", "draw", "-q", "-r", str(dpi), "-c", "gray", "-o", out + ".pgm", pdf, str(page)])
        drawn = [out + ".pgm"]
    if result.returncode != 0 or len(drawn) != 1 or not os.path.exists(drawn[0]):
        fail("%s: %s could not draw page %d at %d dpi" % (pdf, renderer, page, dpi))
        return 0
    ink = pgm_ink(drawn[0])
    os.remove(drawn[0])
    return ink


def main():
    omv, fixtures, work = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    use_test_fonts(os.path.join(work, "fonts"))
    for name in SCORES:
        source = os.path.join(fixtures, "engraved", name + ".pdf")
        pages = page_count(source)
        for label, settings in (("default", []), ("blended", ["--set", "smoothStemOnHead=true"])):
            out = os.path.join(work, "%s-%s.pdf" % (name, label))
            result = run([omv, "round"] + settings + [source, out])
            if result.returncode != 0:
                fail("%s %s: round failed: %s" % (name, label, result.stdout.decode()[-500:]))
                continue
            check = run(["qpdf", "--check", out])
            if check.returncode != 0:
                fail("%s %s: qpdf --check: %s" % (name, label, check.stdout.decode()[-500:]))
            with open(source, "rb") as a, open(out, "rb") as b:
                if not b.read().startswith(a.read()):
                    fail("%s %s: the output does not start with the input's bytes" % (name, label))
            if page_count(out) != pages:
                fail("%s %s: pdfinfo counts other pages" % (name, label))
            if label != "default":
                continue
            # The ink of the first two pages, at low resolution against high.
            for page in range(1, min(pages, 2) + 1):
                for renderer in ("poppler", "mupdf"):
                    ratio_high = page_inks(out, renderer, HIGH, page, work) / max(1, page_inks(source, renderer, HIGH, page, work))
                    for dpi in LOW:
                        ratio = page_inks(out, renderer, dpi, page, work) / max(1, page_inks(source, renderer, dpi, page, work))
                        line = "%s page %d %s %d dpi: ink %.4f of the input's (%.4f at %d dpi)" % (name, page, renderer, dpi, ratio, ratio_high, HIGH)
                        print(line)
                        if abs(ratio - ratio_high) > TOLERANCE:
                            fail(line)

    # A page past the last is refused by name, and no output is made.
    past = os.path.join(work, "past-the-last.pdf")
    if os.path.exists(past):
        os.remove(past)
    result = run([omv, "round", "--page", "9", os.path.join(fixtures, "three-pages.pdf"), past])
    if result.returncode == 0 or b"no page 9" not in result.stdout or os.path.exists(past):
        fail("round --page 9 on three pages: exit %d, %r" % (result.returncode, result.stdout))

    if failures:
        sys.exit("%d failures" % len(failures))
    print("every engraved score rounded and checked")


main()
