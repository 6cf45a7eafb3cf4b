#!/usr/bin/env python3
"""Checks the include directions and the link graph of the project's targets.

    check_include_directions.py SOURCE_DIR [TARGET_LINKS_FILE]

Every `#include "…"` of every C++ file under the folders named in tools/include_directions.txt
must point into a folder its own folder's row allows; a file in a code folder the table does
not name fails too, so a new top folder needs a row before it builds. TARGET_LINKS_FILE (written
by the configure step: "target<TAB>folder<TAB>dep;dep…" per line) is checked for cycles between
our targets and for links that break the same table. Prints one line per fault, naming the file
and line, and exits 1 when there is any.
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".inc", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_table(path):
    table = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            folder, sep, allowed = line.partition(":")
            if not sep or not folder.strip():
                sys.exit(f"{path}:{number}: expected 'folder: allowed folders'")
            table[folder.strip()] = set(allowed.split())
    return table


def allows(table, source_folder, target_folder):
    allowed = table[source_folder]
    return "*" in allowed or target_folder in allowed


def top_folder(relative_path):
    return relative_path.replace("\\", "/").split("/", 1)[0]


def check_includes(root, table):
    faults = []
    top_folders = sorted(
        entry for entry in os.listdir(root)
        if os.path.isdir(os.path.join(root, entry)) and not entry.startswith(".")
        and entry != "build")
    for folder in top_folders:
        for directory, subdirs, files in os.walk(os.path.join(root, folder)):
            subdirs[:] = [d for d in subdirs if d != "testdata"]
            for name in files:
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                shown = os.path.relpath(path, root)
                if folder not in table:
                    faults.append(f"{shown}: the folder {folder}/ has no row in "
                                  "tools/include_directions.txt")
                    break
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        included = match.group(1)
                        if "/" in included:
                            target = os.path.normpath(os.path.join(root, included))
                        else:
                            # A name without a folder is taken from the including file's own.
                            target = os.path.normpath(os.path.join(directory, included))
                        target_folder = top_folder(os.path.relpath(target, root))
                        if target_folder.startswith(".."):
                            faults.append(f"{shown}:{number}: includes \"{included}\", "
                                          "outside the project")
                        elif not allows(table, folder, target_folder):
                            faults.append(f"{shown}:{number}: includes \"{included}\": "
                                          f"{folder}/ may not include {target_folder}/")
    return faults


def check_links(links_path, table):
    folder_of, edges = {}, {}
    with open(links_path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 3:
                continue
            target, folder, deps = parts
            folder_of[target] = folder
            edges[target] = [d for d in deps.split(";") if d]
    faults = []
    for target, deps in edges.items():
        for dep in deps:
            if dep in folder_of and folder_of[target] in table and \
                    not allows(table, folder_of[target], folder_of[dep]):
                faults.append(f"target {target} ({folder_of[target]}/) links {dep} "
                              f"({folder_of[dep]}/)")
    # Cycles among our own targets: a depth-first walk that meets a target still on its path.
    state, path = {}, []

    def visit(target):
        state[target] = "open"
        path.append(target)
        for dep in edges.get(target, []):
            if dep not in edges:
                continue
            if state.get(dep) == "open":
                cycle = path[path.index(dep):] + [dep]
                faults.append("targets link each other: " + " -> ".join(cycle))
            elif dep not in state:
                visit(dep)
        path.pop()
        state[target] = "done"

    for target in sorted(edges):
        if target not in state:
            visit(target)
    return faults


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    root = os.path.abspath(sys.argv[1])
    table = read_table(os.path.join(root, "tools", "include_directions.txt"))
    faults = check_includes(root, table)
    if len(sys.argv) == 3:
        faults += check_links(sys.argv[2], table)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s); the allowed directions are in tools/include_directions.txt")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
