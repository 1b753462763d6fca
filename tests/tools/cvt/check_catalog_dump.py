#!/usr/bin/python3
"""Checks `cvtdrv dump`: jq reads it, the format's JSON Schema accepts it,
and a document broken on purpose is refused by the same schema (so the
schema is not vacuous)."""
import copy
import json
import subprocess
import sys

import jsonschema


def main(cvtdrv, schema_path):
    dump = subprocess.run([cvtdrv, "dump"], check=True, capture_output=True, text=True).stdout
    if dump.count("\n") != 1:
        sys.exit("cvtdrv dump is not one line")
    kinds = subprocess.run(["jq", "-r", ".objects | length"], input=dump, check=True, capture_output=True, text=True).stdout.strip()
    if kinds != "66":
        sys.exit("jq counts %s object kinds" % kinds)

    schema = json.load(open(schema_path, encoding="utf-8"))
    validator = jsonschema.Draft202012Validator(schema)
    document = json.loads(dump)
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
    for e in errors[:10]:
        print("at", "/".join(str(p) for p in e.path), ":", e.message)
    if errors:
        sys.exit("the dump does not match the schema")

    broken = copy.deepcopy(document)
    broken["objects"][3]["walk"] = "nth"
    del broken["objects"][3]["nthMethod"]
    broken["vocabs"][1]["entries"][0]["ids"] = ["x"]
    if validator.is_valid(broken):
        sys.exit("the schema accepts a broken document")

    stats = json.loads(subprocess.run([cvtdrv, "stats"], check=True, capture_output=True, text=True).stdout)
    if stats["loadError"] != "":
        sys.exit("loadError: " + stats["loadError"])
    print("ok:", json.dumps(stats))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
