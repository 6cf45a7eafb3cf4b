#!/usr/bin/env python3
"""Checks the Preferences files the editors' tests wrote, one per editor and mode, against the
fixture they edited.

Strict JSON only (no raw control characters in strings, no NaN or Infinity). For each file
"<editor>-<mode>.json" (editor "html" or "class") the fixture is edited here as the mode says
and the two trees must then be equal: the same members in the same order, the same JSON types
(true is not 1), the same values.

    preferences_modes_check.py FIXTURE FOLDER
"""
import json
import os
import sys

# The tree comparison of the JSON library's own round-trip check.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "lib", "keyed", "testdata"))
import preferences_check  # noqa: E402
from preferences_check import compare  # noqa: E402

FOLDER_VALUE = "D:\\Chrome下载"
MODE1_VALUE = 'E:\\下载 "新"\\$1'


class Members(preferences_check.Members):
    """An object's members as (name, value) pairs, in document order, with edits by name."""

    def get(self, name):
        for k, v in self:
            if k == name:
                return v
        return None

    def set(self, name, value):
        for i, (k, _) in enumerate(self):
            if k == name:
                self[i] = (k, value)
                return
        self.append((name, value))

    def object_at(self, *path):
        at = self
        for name in path:
            nxt = at.get(name)
            if nxt is None:
                nxt = Members()
                at.set(name, nxt)
            at = nxt
        return at


def load(path):
    def no_constant(name):
        raise ValueError("not JSON: " + name)

    with open(path, encoding="utf-8-sig") as f:
        return json.loads(f.read(), object_pairs_hook=Members, parse_constant=no_constant, strict=True)


def obj(*pairs):
    return Members(pairs)


def replace_text_members(v, key, value):
    if isinstance(v, Members):
        for i, (k, item) in enumerate(v):
            if k == key and isinstance(item, str):
                v[i] = (k, value)
            else:
                replace_text_members(item, key, value)
    elif isinstance(v, list):
        for item in v:
            replace_text_members(item, key, value)


def expected(tree, editor, mode):
    html = editor == "html"
    steps = {1: ["mode1"], 3: ["popups1"], 4: ["popups0"], 5: ["download"], 6: ["pdf"],
             7: ["popups1", "download", "pdf", "bookmarks"], 10: ["bookmarks"]}.get(mode, [])
    for step in steps:
        if step == "mode1":
            replace_text_members(tree, "default_directory", MODE1_VALUE)
        elif step.startswith("popups"):
            value = int(step[-1])
            if html:
                tree.object_at("profile").set("default_content_setting_values", obj(("popups", value)))
            else:
                tree.object_at("profile", "default_content_setting_values").set("popups", value)
        elif step == "download":
            if html:
                tree.set("download", obj(("default_directory", FOLDER_VALUE), ("directory_upgrade", True),
                                         ("prompt_for_download", False)))
                tree.set("download_bubble", obj(("partial_view_enabled", False)))
            else:
                d = tree.object_at("download")
                d.set("default_directory", FOLDER_VALUE)
                d.set("directory_upgrade", True)
                d.set("prompt_for_download", False)
        elif step == "pdf":
            if html:
                tree.set("plugins", obj(("always_open_pdf_externally", True)))
            else:
                tree.object_at("plugins").set("always_open_pdf_externally", True)
        elif step == "bookmarks":
            if html:
                tree.set("bookmark_bar", obj(("show_on_all_tabs", True)))
            else:
                tree.object_at("sync", "data_type_status_for_sync_to_signin").set("bookmark_bar", True)
    return tree


def main():
    fixture_path, folder = sys.argv[1], sys.argv[2]
    names = sorted(n for n in os.listdir(folder) if n.endswith(".json"))
    if not names:
        raise AssertionError(f"no written Preferences in {folder}")
    failed = 0
    for name in names:
        editor, mode = name[:-5].split("-")
        try:
            compare(expected(load(fixture_path), editor, int(mode)), load(os.path.join(folder, name)), "$")
            print(f"{name}: as the mode says, all else equal")
        except (AssertionError, ValueError) as e:
            failed += 1
            print(f"{name}: {e}")
    if failed:
        sys.exit(1)


if __name__ == "__main__":
    main()
