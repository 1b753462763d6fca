#!/usr/bin/python3
"""Reads a JSON file with the standard library's json.load, and nothing else:
the floor of bench_oxt_open."""
import json
import sys

with open(sys.argv[1], "rb") as f:
    json.load(f)
