#!/usr/bin/env bash
# Times a script host's calls into Veldra.dll against Wine's Scripting.Dictionary
# (bench/veldra_call.vbs) in a Windows build's own Wine prefix: registers the DLL, runs the
# script three rounds, prints both times and their ratio, and unregisters it again.
#
#   tools/veldra-bench.sh [BUILD_DIR]      (default build/windows; the library is built first)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/script-common.sh"
qm_no_options veldra-bench "$@"
shift "$qm_options_end"
build=$(realpath -m "${1:-$root/build/windows}")
dll=$build/comlib/Veldra.dll
qm_build_targets "$build" Veldra || exit 2

# The prefix and locale of tools/wine-test.sh, made when missing.
source "$root/tools/wine-prefix.sh"
qm_wine_environment "$build/wineprefix" "$build/locale" || exit 2
qm_wine_prefix || exit 2
wine_locale=("${qm_wine_locale[@]}")

stop_server() { wineserver -k >/dev/null 2>&1 </dev/null || true; }
trap stop_server EXIT
stop_server
wineserver -p >/dev/null 2>&1 </dev/null

"${wine_locale[@]}" wine regsvr32 /s "$(winpath "$dll")" </dev/null >/dev/null 2>&1
"${wine_locale[@]}" wine cscript //nologo "$(winpath "$root/bench/veldra_call.vbs")" </dev/null 2>&1 | tr -d '\r'
"${wine_locale[@]}" wine regsvr32 /u /s "$(winpath "$dll")" </dev/null >/dev/null 2>&1
