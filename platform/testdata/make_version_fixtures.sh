#!/bin/sh
# Builds the PE fixtures of the file-version tests from version_fixture.rc: resource-only
# DLLs of both header forms (PE32+ and PE32), and the same 64-bit DLL without a version
# resource. Run it here after changing the .rc; the outputs are kept in the repository so
# that the native build needs no cross tools.
set -e
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
build() {  # prefix output [rc]
    "$1-windres" -O coff -i "${3:-version_fixture.rc}" -o "$tmp/res.o"
    "$1-ld" -shared -e 0 --no-insert-timestamp -o "$2" "$tmp/res.o"
    "$1-strip" "$2"
}
build x86_64-w64-mingw32 version_fixture64.dll
build i686-w64-mingw32 version_fixture32.dll
printf '1 QMDATA { "fixture" }\n' > "$tmp/plain.rc"
build x86_64-w64-mingw32 no_version64.dll "$tmp/plain.rc"
