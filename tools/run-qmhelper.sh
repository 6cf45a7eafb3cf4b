#!/usr/bin/env bash
# Runs the assistant qmHelper.exe under Wine, building the windows preset first when the
# program is missing.
#
#   tools/run-qmhelper.sh [--screenshot FILE.png] [words...]
#
# The words are the program's command line. Wine quotes a word holding a blank, so pass the
# header and each blank-free piece of the string as words of their own:
#   tools/run-qmhelper.sh '{false_||_:_,_true}' 'msgbox:hello,world!'
# The program runs in a Wine prefix of its own (build/windows/run-prefix), never the tests'.
# Without a display it gets a virtual one (Xvfb); Ctrl-C ends what this script started.
# --screenshot runs it in Wine's virtual desktop, waits at most 30 s for its window, writes
# the screen to FILE.png (ImageMagick's import) and ends the program.
# QMHELPER_ANSWERS and QMHELPER_SETTINGS reach the program; a Linux path in
# QMHELPER_SETTINGS is handed over as Wine's path for it. The exit status is the program's.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/windows
exe=$build/qmHelper.exe

screenshot=
if [[ ${1:-} == --screenshot ]]; then
    [[ $# -ge 2 ]] || { echo "usage: $0 [--screenshot FILE.png] [words...]" >&2; exit 2; }
    screenshot=$(realpath -m "$2")
    shift 2
fi

for tool in wine wineboot wineserver winepath timeout localedef; do
    command -v "$tool" >/dev/null || { echo "run-qmhelper: $tool not found" >&2; exit 2; }
done

if [[ ! -f $exe ]]; then
    echo "run-qmhelper: building qmHelper.exe (cmake --preset windows)"
    (cd "$root" && cmake --preset windows >/dev/null && cmake --build --preset windows --target qmHelper)
fi

started=()
cleanup() {
    local pid
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    qm_wine_stop
}

source "$root/tools/wine-prefix.sh"
qm_wine_environment "$build/run-prefix" "$build/locale" || exit 2

qm_virtual_display run-qmhelper || exit 2
trap cleanup EXIT
trap 'exit 130' INT TERM

qm_wine_prefix
qm_wine_start

if [[ -n ${QMHELPER_SETTINGS:-} && ${QMHELPER_SETTINGS} == /* ]]; then
    QMHELPER_SETTINGS=$("${qm_wine_locale[@]}" winepath -w "$QMHELPER_SETTINGS" 2>/dev/null)
    export QMHELPER_SETTINGS
fi

if [[ -z $screenshot ]]; then
    status=0
    "${qm_wine_locale[@]}" wine "$exe" "$@" || status=$?
    exit "$status"
fi

command -v import >/dev/null || { echo "run-qmhelper: import (imagemagick) not found" >&2; exit 2; }
# Only the virtual desktop draws a title bar under Xvfb; its explorer returns 0 whatever the
# program does, so the window is waited for by a probe in the same desktop that makes a file
# once it sees the window.
"${qm_wine_locale[@]}" wine explorer /desktop=qmHelper,1280x960 "$exe" "$@" >/dev/null 2>&1 &
started+=($!)
marker=$(mktemp -u /tmp/qmhelper-window.XXXXXX)
"${qm_wine_locale[@]}" wine explorer /desktop=qmHelper,1280x960 "$build/qmhelper_probe.exe" \
    "$("${qm_wine_locale[@]}" winepath -w "$marker" 2>/dev/null)" >/dev/null 2>&1 &
started+=($!)
found=
for _ in $(seq 300); do
    if [[ -e $marker ]]; then
        found=1
        break
    fi
    sleep 0.1
done
rm -f "$marker"
if [[ -z $found ]]; then
    echo "run-qmhelper: no window of the assistant within 30 s" >&2
    exit 1
fi
sleep 1
import -window root "$screenshot"
echo "run-qmhelper: screenshot written to $screenshot"
