#!/usr/bin/env bash
# Times a script host's calls into Veldra.dll against Wine's Scripting.Dictionary
# (bench/veldra_call.vbs) in a Windows build's own Wine prefix: registers the DLL, runs the
# script three rounds, prints both times and their ratio, and unregisters it again.
#
#   tools/veldra-bench.sh [BUILD_DIR]      (default build/windows, built first)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/windows}" && pwd)
dll=$build/comlib/Veldra.dll
[[ -f $dll ]] || { echo "veldra-bench: $dll not found: build the windows preset first" >&2; exit 2; }

# The prefix and locale of tools/wine-test.sh (run it once to make the prefix).
export WINEPREFIX=$build/wineprefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
[[ -f $WINEPREFIX/.qm-prefix-ready ]] || { echo "veldra-bench: run tools/wine-test.sh $build once first" >&2; exit 2; }
wine_locale=(env LOCPATH="$build/locale" LC_ALL=zh_CN.UTF-8)
winpath() { echo "Z:${1//\//\\}"; }

stop_server() { wineserver -k >/dev/null 2>&1 </dev/null || true; }
trap stop_server EXIT
stop_server
wineserver -p >/dev/null 2>&1 </dev/null

"${wine_locale[@]}" wine regsvr32 /s "$(winpath "$dll")" </dev/null >/dev/null 2>&1
"${wine_locale[@]}" wine cscript //nologo "$(winpath "$root/bench/veldra_call.vbs")" </dev/null 2>&1 | tr -d '\r'
"${wine_locale[@]}" wine regsvr32 /u /s "$(winpath "$dll")" </dev/null >/dev/null 2>&1
