#!/usr/bin/python3
"""What Python's xml.etree reads from the XML cases in xml/, in the form the reader's test
compares (xml_reader_test.cpp): one line per element, indented by depth, with the local name,
the attributes (local names, sorted) and the element's own text (its text and its children's
tails), texts as JSON with every character beyond ASCII escaped.

    xml_oracle.py write DIR    write DIR/<case>.dump for each DIR/<case>.xml
    xml_oracle.py check DIR    exit 1 when a .dump differs from what etree reads now
"""
import glob
import json
import os
import sys
import xml.etree.ElementTree as ET


def local(name):
    return name.rsplit("}", 1)[-1]


def dump(element, depth, out):
    text = (element.text or "") + "".join(child.tail or "" for child in element)
    attrs = ",".join("%s=%s" % (local(k), json.dumps(v)) for k, v in sorted((local(k), v) for k, v in element.attrib.items()))
    out.append("%s%s [%s] %s" % ("  " * depth, local(element.tag), attrs, json.dumps(text)))
    for child in element:
        dump(child, depth + 1, out)


def dump_file(path):
    with open(path, "rb") as f:
        root = ET.fromstring(f.read())
    out = []
    dump(root, 0, out)
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("write", "check"):
        print(__doc__, file=sys.stderr)
        return 2
    failures = 0
    for path in sorted(glob.glob(os.path.join(sys.argv[2], "*.xml"))):
        want = dump_file(path)
        target = path[:-4] + ".dump"
        if sys.argv[1] == "write":
            with open(target, "w", encoding="ascii", newline="\n") as f:
                f.write(want)
        else:
            with open(target, encoding="ascii") as f:
                if f.read() != want:
                    print("differs from etree:", target)
                    failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
