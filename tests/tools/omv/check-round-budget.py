#!/usr/bin/python3
"""Rounds a page-heavy file on one thread and on eight: three pages, each of
four million tokens (a 24 KB file, 0.76 GB of tokens and operations for one
page), once held by every thread at once. All the rounding threads share one
budget of tokens, so eight threads round it within a 2 GiB address-space cap
and at a peak within twice that of one thread.

    check-round-budget.py OMV_PDF WORK_FOLDER"""
import os
import resource
import subprocess
import sys
import zlib

CAP = 2 << 30
# The address sanitizer reserves terabytes of address space up front, so a
# sanitized build runs without the cap; the peaks still hold the budget.
RUN_CAP = None if os.environ.get("ASAN_OPTIONS") else CAP
PAGES = 3
TOKENS = 3_990_000  # just within the reader's count of tokens for one stream


def heavy_pdf(path):
    data = zlib.compress(b"n " * TOKENS, 9)
    objects = [(1, b"<</Type /Catalog /Pages 2 0 R>>"),
               (2, b"<</Type /Pages /Kids [%s] /Count %d>>" % (b" ".join(b"%d 0 R" % (3 + 2 * i) for i in range(PAGES)), PAGES))]
    for i in range(PAGES):
        objects.append((3 + 2 * i, b"<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents %d 0 R>>" % (4 + 2 * i)))
        objects.append((4 + 2 * i, b"<</Filter /FlateDecode /Length %d>>\nstream\n" % len(data) + data + b"\nendstream"))
    out, offsets = bytearray(b"%PDF-1.4\n"), {}
    for number, body in objects:
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref, size = len(out), max(offsets) + 1
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        out += b"%010d 00000 n \n" % offsets[number]
    out += b"trailer\n<</Size %d /Root 1 0 R>>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)
    with open(path, "wb") as f:
        f.write(out)


def peak_of(command, cap=None):
    """Runs the command in a child of its own; returns its exit code, its
    output and the child's peak resident size in KiB."""
    child = os.fork()
    if child == 0:
        if cap is not None:
            resource.setrlimit(resource.RLIMIT_AS, (cap, cap))
        with open(command[-1] + ".txt", "wb") as log:
            os.dup2(log.fileno(), 1)
            os.dup2(log.fileno(), 2)
            os.execv(command[0], command)
    _, status, usage = os.wait4(child, 0)
    with open(command[-1] + ".txt", "rb") as log:
        output = log.read().decode(errors="replace")
    return os.waitstatus_to_exitcode(status), output, usage.ru_maxrss


def main():
    omv, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    source = os.path.join(work, "page-heavy.pdf")
    heavy_pdf(source)
    failures = 0

    code, output, one = peak_of([omv, "round", "--threads", "0", source, os.path.join(work, "one-thread.pdf")])
    if code != 0 or "pagesRewritten: %d" % PAGES not in output:
        print("FAIL one thread: exit %d\n%s" % (code, output))
        failures += 1
    code, output, eight = peak_of([omv, "round", "--threads", "8", source, os.path.join(work, "eight-threads.pdf")], RUN_CAP)
    if code != 0 or "pagesRewritten: %d" % PAGES not in output:
        print("FAIL eight threads under a 2 GiB cap: exit %d\n%s" % (code, output[-2000:]))
        failures += 1
    print("peak on one thread %d MiB, on eight %d MiB" % (one // 1024, eight // 1024))
    if eight > 2 * one:
        print("FAIL the peak on eight threads is more than twice that on one")
        failures += 1
    written = [os.path.join(work, name) for name in ("one-thread.pdf", "eight-threads.pdf")]
    if failures == 0:
        with open(written[0], "rb") as a, open(written[1], "rb") as b:
            if a.read() != b.read():
                print("FAIL one thread and eight wrote different files")
                failures += 1
    if failures:
        sys.exit("%d failures" % failures)
    print("the page-heavy file rounded within one budget of tokens")


main()
