"""Reads every file below a folder once and cuts it into lines, printing
their number: the floor of Tovrin's listing of an engine folder, as a
process (bench_tovrin).

    /usr/bin/python3 read_split.py FOLDER
"""
import os
import sys


def main():
    lines = 0
    for root, _, names in os.walk(sys.argv[1]):
        for name in names:
            with open(os.path.join(root, name), "rb") as f:
                lines += len(f.read().splitlines())
    print(lines)


if __name__ == "__main__":
    main()
