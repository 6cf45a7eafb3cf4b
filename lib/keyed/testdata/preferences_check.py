#!/usr/bin/env python3
"""Checks the Preferences file written by the keyed tests against the fixture they read.

Strict JSON only (no raw control characters in strings, no NaN or Infinity). The written
file must hold download.default_directory = "D:\\Chrome下载" and every other member equal
to the fixture's, in the same order, with the same JSON type (true is not 1).

    preferences_check.py FIXTURE WRITTEN
"""
import json
import sys


class Members(list):
    """An object's members as (name, value) pairs, in document order."""


def load(path):
    def no_constant(name):
        raise ValueError("not JSON: " + name)

    with open(path, encoding="utf-8") as f:
        return json.loads(f.read(), object_pairs_hook=Members, parse_constant=no_constant, strict=True)


def kind(v):
    if isinstance(v, Members):
        return "object"
    if isinstance(v, list):
        return "array"
    if isinstance(v, bool):
        return "boolean"
    if isinstance(v, (int, float)):
        return "number"
    if isinstance(v, str):
        return "string"
    return "null"


def compare(a, b, path):
    if kind(a) != kind(b):
        raise AssertionError(f"{path}: {kind(a)} became {kind(b)}")
    if isinstance(a, Members):
        names_a = [k for k, _ in a]
        names_b = [k for k, _ in b]
        if names_a != names_b:
            raise AssertionError(f"{path}: members {names_a} became {names_b}")
        for (k, va), (_, vb) in zip(a, b):
            compare(va, vb, f"{path}.{k}")
    elif isinstance(a, list):
        if len(a) != len(b):
            raise AssertionError(f"{path}: {len(a)} items became {len(b)}")
        for i, (va, vb) in enumerate(zip(a, b)):
            compare(va, vb, f"{path}[{i}]")
    elif a != b or (isinstance(a, int) and isinstance(b, float) and abs(a) > 2**53):
        raise AssertionError(f"{path}: {a!r} became {b!r}")


def main():
    fixture, written = load(sys.argv[1]), load(sys.argv[2])
    expected = "D:\\Chrome下载"
    download = dict(written)["download"]
    found = [i for i, (name, _) in enumerate(download) if name == "default_directory"]
    if len(found) != 1 or download[found[0]][1] != expected:
        raise AssertionError(f"download.default_directory is not {expected!r}")
    # Put the fixture's value back; then the two trees must be equal everywhere.
    download[found[0]] = ("default_directory", dict(dict(fixture)["download"])["default_directory"])
    compare(fixture, written, "$")
    print("Preferences round trip: equal apart from download.default_directory")


if __name__ == "__main__":
    main()
