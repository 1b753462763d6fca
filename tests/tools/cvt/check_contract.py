#!/usr/bin/python3
"""Checks the contract with the model through cvtdrv: every tool's
parameters is a valid JSON Schema (the draft 2020-12 meta-schema), and the
prompt version is the high half of the 64-bit string hash (hash * 101 + code
point) of `cvtdrv prompt` followed by `cvtdrv tools` and the teaching
catalogue's text, the same on two runs."""
import os
import json
import subprocess
import sys

import jsonschema


def run(cvtdrv, *args):
    return subprocess.run([cvtdrv, *args], check=True, capture_output=True).stdout.decode("utf-8")


def version_of(text):
    h = 0
    for ch in text:
        h = (h * 101 + ord(ch)) & 0xFFFFFFFFFFFFFFFF
    return ("%x" % h).rjust(16, "0")[:8]


def main(cvtdrv):
    tools_text = run(cvtdrv, "tools")
    tools = json.loads(tools_text)
    if len(tools) != 11:
        sys.exit("%d tools" % len(tools))
    meta = jsonschema.Draft202012Validator
    for tool in tools:
        function = tool["function"]
        try:
            meta.check_schema(function["parameters"])
        except jsonschema.exceptions.SchemaError as e:
            sys.exit("%s: %s" % (function["name"], e.message))
    # The strict schema accepts a call the model may make and refuses an extra member.
    describe = next(t["function"]["parameters"] for t in tools if t["function"]["name"] == "describeObject")
    meta(describe).validate({"object": "Score", "group": None, "members": None})
    if meta(describe).is_valid({"object": "Score", "group": None, "members": None, "extra": 1}):
        sys.exit("describeObject accepts an extra member")
    execute = tools[0]["function"]["parameters"]
    meta(execute).validate({"summary": "Undo", "commands": [{"type": "undo"}]})
    if meta(execute).is_valid({"summary": "x", "commands": [{"type": "selectPassage"}]}):
        sys.exit("execute_score_commands accepts an unknown command")

    prompt = run(cvtdrv, "prompt")
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    with open(os.path.join(root, "resources", "cvt", "teaching-catalog.json"), encoding="utf-8") as f:
        catalogue = f.read()
    expected = version_of(prompt + tools_text + catalogue)
    versions = {run(cvtdrv, "prompt-version").strip() for _ in range(2)}
    if versions != {expected}:
        sys.exit("prompt versions %s, recomputed %s" % (sorted(versions), expected))
    print("11 tool schemas valid; prompt version", expected)


if __name__ == "__main__":
    main(sys.argv[1])
