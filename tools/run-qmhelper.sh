#!/usr/bin/env bash
# Runs the assistant qmHelper.exe under Wine, building the windows preset first when the
# program is missing.
#
#   tools/run-qmhelper.sh [--screenshot FILE.png] [--] [words...]
#
# The words are the program's command line. Wine quotes a word holding a blank, so pass the
# header and each blank-free piece of the string as words of their own:
#   tools/run-qmhelper.sh '{false_||_:_,_true}' 'msgbox:hello,world!'
# The Debian packages it needs (tools/packages.sh, the run's list) are checked first: as root
# the missing ones are installed (apt's output in build/logs/apt-run.log; QM_SKIP_APT=1 skips
# that), otherwise the apt-get line to run as root is printed and nothing runs.
# The program runs in a Wine prefix of its own (build/windows/run-prefix), never the tests'.
# Without a display it gets a virtual one (Xvfb), which no one sees: --screenshot shows it.
# Ctrl-C ends what this script started and exits 130.
# --screenshot runs it in Wine's virtual desktop, waits at most 30 s for its window, writes
# the screen to FILE.png (ImageMagick's import) and ends the program.
# QMHELPER_ANSWERS and QMHELPER_SETTINGS reach the program; a Linux path in
# QMHELPER_SETTINGS is handed over as Wine's path for it. The exit status is the program's.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/windows
exe=$build/qmHelper.exe
source "$root/tools/script-common.sh"

screenshot=
while [[ ${1-} == -* ]]; do
    case $1 in
        --screenshot)
            [[ $# -ge 2 ]] || qm_refuse run-qmhelper "--screenshot needs FILE.png"
            screenshot=$(realpath -m "$2")
            shift 2
            ;;
        -h | --help) qm_usage; exit 0 ;;
        --) shift; break ;;
        *) qm_refuse run-qmhelper "unknown option $1" ;;
    esac
done

# Decided by the packages, not the commands: a missing library shows only once the build
# fails.
source "$root/tools/packages.sh"
if [[ ${QM_SKIP_APT:-0} != 1 ]]; then
    missing=($(qm_missing_packages "${qm_run_packages[@]}"))
    if ((${#missing[@]})); then
        if [[ $(id -u) -ne 0 ]]; then
            echo "run-qmhelper: Debian packages missing; as root, run:" >&2
            echo "  apt-get install ${missing[*]}" >&2
            exit 2
        fi
        echo "run-qmhelper: installing ${missing[*]} (log: build/logs/apt-run.log)"
        qm_install_packages "$root/build/logs/apt-run.log" "${missing[@]}" || true
        missing=($(qm_missing_packages "${qm_run_packages[@]}"))
        if ((${#missing[@]})); then
            echo "run-qmhelper: still missing: ${missing[*]} (log: build/logs/apt-run.log)" >&2
            exit 2
        fi
    fi
fi

for tool in wine wineboot wineserver winepath timeout localedef; do
    command -v "$tool" >/dev/null || { echo "run-qmhelper: $tool not found" >&2; exit 2; }
done

if [[ ! -f $exe ]]; then
    echo "run-qmhelper: building qmHelper.exe (cmake --preset windows)"
    qm_build_targets "$build" qmHelper
fi

started=()
# Wine's processes end before the display they draw on, so that none of them reports its
# connection broken.
cleanup() {
    qm_wine_stop
    timeout 10 wineserver -w >/dev/null 2>&1 </dev/null || true
    local pid
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}

source "$root/tools/wine-prefix.sh"
qm_wine_environment "$build/run-prefix" "$build/locale" || exit 2

had_display=${DISPLAY:-}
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
    [[ -n $had_display ]] ||
        echo "run-qmhelper: the window is on that virtual display, which no one sees: --screenshot FILE.png shows it; Ctrl-C ends it"
    # Started in the background, where Ctrl-C does not reach it: the script's trap ends it.
    "${qm_wine_locale[@]}" wine "$exe" "$@" &
    program=$!
    started+=("$program")
    status=0
    wait "$program" || status=$?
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
