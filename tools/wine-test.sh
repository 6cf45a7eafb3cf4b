#!/usr/bin/env bash
# Runs the tests of a cross-built tree (e.g. build/windows) under Wine.
#
#   tools/wine-test.sh BUILD_DIR [extra ctest arguments...]
#
# The tree gets a Wine prefix of its own (BUILD_DIR/wineprefix), created on first use, so
# that tests never touch ~/.wine or another tree's prefix. Exit status is ctest's.
set -euo pipefail

if [[ $# -lt 1 || ! -d $1 ]]; then
    echo "usage: $0 BUILD_DIR [ctest arguments...]" >&2
    exit 2
fi
# Windows-target tests show real windows and message boxes: without a display they get a
# virtual one, so that those tests run rather than skip.
if [[ -z ${DISPLAY:-} && -z ${QM_UNDER_XVFB:-} ]] && command -v xvfb-run >/dev/null; then
    QM_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

build=$(cd "$1" && pwd)
shift

for tool in wine wineboot wineserver ctest timeout localedef; do
    command -v "$tool" >/dev/null || { echo "wine-test: $tool not found" >&2; exit 2; }
done

# The same values as the tests' ENVIRONMENT in cmake/qm.cmake.
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
qm_wine_env wine-test "$build"
qm_wine_locale

stop_server() {
    wineserver -k >/dev/null 2>&1 </dev/null || true
}

# A new prefix is made by wineboot, which can hang (a half-made prefix left by an
# interrupted run, a dialog that waits for a display): it gets a time limit and one clean
# retry. The stamp tells a finished prefix from a half-made one.
ready_stamp=$WINEPREFIX/.qm-prefix-ready
make_prefix() {
    local attempt
    for attempt in 1 2; do
        stop_server
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        if timeout 300 "${wine_locale[@]}" wineboot -i >/dev/null 2>&1 </dev/null &&
           timeout 120 wineserver -w >/dev/null 2>&1 </dev/null; then
            touch "$ready_stamp"
            return 0
        fi
        echo "wine-test: creating the Wine prefix failed or hung (attempt $attempt)" >&2
    done
    stop_server
    return 1
}

if [[ ! -f $ready_stamp ]]; then
    echo "wine-test: creating Wine prefix $WINEPREFIX"
    make_prefix
fi

trap stop_server EXIT

# Wine links the prefix's shell folders (Desktop, Documents, Downloads, ...) to the host's
# home folder. The tests get folders of the prefix's own instead: their C: then holds
# nothing of the host's, and a walk of C: (a drive's size) does not read the home folder
# once per link.
while IFS= read -r -d '' link; do
    case $(readlink "$link") in
        "$WINEPREFIX"/*) ;;
        /*) rm -f "$link" && mkdir -p "$link" ;;
    esac
done < <(find "$WINEPREFIX/drive_c/users" -type l -print0 2>/dev/null)

# Start the prefix's server and its background processes (services.exe, explorer.exe, ...)
# now, with every stream on /dev/null. Started by the first test instead, they would
# inherit ctest's output pipes, outlive the test, and ctest would wait for EOF forever.
# A persistent server also makes each test program start in about 0.1 s. A server left
# running in this prefix (an interrupted run, a developer's own wine call) is replaced:
# `wineserver -p` fails while one runs, and it may be one that exits between tests.
stop_server
wineserver -p >/dev/null 2>&1 </dev/null
if ! timeout 120 "${wine_locale[@]}" wine cmd /c exit >/dev/null 2>&1 </dev/null; then
    echo "wine-test: Wine did not start in $WINEPREFIX" >&2
    exit 1
fi

# Wine reports names that start with a dot as hidden; on NTFS C:\.zolv is a plain folder.
"${wine_locale[@]}" wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1 </dev/null

rm -rf "$build/test-results"
status=0
"${wine_locale[@]}" ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@" </dev/null ||
    status=$?
exit "$status"
