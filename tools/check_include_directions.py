#!/usr/bin/env python3
"""Checks the include directions and the link graph of the project's targets.

    check_include_directions.py SOURCE_DIR [TARGET_LINKS_FILE]

Every `#include "…"` of every C++ file under the folders named in tools/include_directions.txt
must point into a folder its own folder's row allows; a file in a code folder the table does
not name fails too, so a new top folder needs a row before it builds. A top folder whose
sub-folders have rows of their own ("assistant/setup: …") is checked by those rows: each of
its sub-folders needs one, an include is allowed by the row of the file's sub-folder and
names the sub-folder it points into, and no sub-folders of one top folder may include each
other in a circle, neither by the table nor by the includes found. TARGET_LINKS_FILE (written
by the configure step: "target<TAB>folder<TAB>dep;dep…" per line) is checked for cycles between
our targets and for links that break the top folders' rows. Prints one line per fault, naming
the file and line, and exits 1 when there is any.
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


def divided(table):
    """The top folders whose sub-folders have rows of their own."""
    return {folder.split("/", 1)[0] for folder in table if "/" in folder}


def room(relative_path, split):
    """The row a file belongs to: its sub-folder ("assistant/setup") where its top folder is
    divided and it lies in a sub-folder, else its top folder."""
    parts = relative_path.replace("\\", "/").split("/")
    if parts[0] in split and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def cycles(edges):
    """The circles of a graph {node: set of nodes}, each once, as lists that end where they
    start."""
    found, state, path = [], {}, []

    def visit(node):
        state[node] = "open"
        path.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                found.append(path[path.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        path.pop()
        state[node] = "done"

    for node in sorted(edges):
        if node not in state:
            visit(node)
    return found


def check_rooms(table, split, included):
    """Circles among the sub-folders of a divided top folder: first those the table allows,
    then those the includes found (`included`: {room: set of rooms}) make."""
    faults = []
    allowed = {}
    for folder, targets in table.items():
        if "/" not in folder:
            continue
        top = folder.split("/", 1)[0]
        allowed[folder] = {t for t in targets
                           if t != folder and "/" in t and t.split("/", 1)[0] == top}
    for circle in cycles(allowed):
        faults.append("tools/include_directions.txt lets sub-folders include each other: "
                      + " -> ".join(circle))
    for circle in cycles({k: v - {k} for k, v in included.items()}):
        faults.append("sub-folders include each other: " + " -> ".join(circle))
    return faults


def check_includes(root, table):
    faults = []
    split = divided(table)
    included = {}
    top_folders = sorted(
        entry for entry in os.listdir(root)
        if os.path.isdir(os.path.join(root, entry)) and not entry.startswith(".")
        and entry != "build")
    for folder in top_folders:
        missing = set()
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
                source = room(shown, split)
                if source not in table:
                    if source not in missing:
                        missing.add(source)
                        faults.append(f"{shown}: the folder {source}/ has no row in "
                                      "tools/include_directions.txt")
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        included_name = match.group(1)
                        if "/" in included_name:
                            target = os.path.normpath(os.path.join(root, included_name))
                        else:
                            # A name without a folder is taken from the including file's own.
                            target = os.path.normpath(os.path.join(directory, included_name))
                        relative = os.path.relpath(target, root)
                        if top_folder(relative).startswith(".."):
                            faults.append(f"{shown}:{number}: includes \"{included_name}\", "
                                          "outside the project")
                            continue
                        target_room = room(relative, split)
                        if "/" in source and "/" in target_room:
                            included.setdefault(source, set()).add(target_room)
                        if not allows(table, source, target_room):
                            faults.append(f"{shown}:{number}: includes \"{included_name}\": "
                                          f"{source}/ may not include {target_room}/")
    return faults + check_rooms(table, split, included)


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
    # Cycles among our own targets; links to outside libraries cannot close one.
    ours = {target: {dep for dep in deps if dep in edges} for target, deps in edges.items()}
    for cycle in cycles(ours):
        faults.append("targets link each other: " + " -> ".join(cycle))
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
