#!/usr/bin/python3
"""Makes a folder of empty files f00000, f00001, ... for the listing's cap test of the
Windows build. Under Wine each file the test would write itself costs a search of the whole
folder for the name in another case, which makes 20,002 of them take minutes; made here on
the host they take a moment, once: a folder that already holds exactly those names is kept.

    /usr/bin/python3 many_files.py FOLDER COUNT
"""
import os
import shutil
import sys

folder, count = sys.argv[1], int(sys.argv[2])
names = ["f%05d" % i for i in range(count)]
if os.path.isdir(folder) and sorted(os.listdir(folder)) == names:
    sys.exit(0)
shutil.rmtree(folder, ignore_errors=True)
os.makedirs(folder)
for name in names:
    open(os.path.join(folder, name), "wb").close()
