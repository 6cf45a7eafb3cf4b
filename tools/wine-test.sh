#!/usr/bin/env bash
# Runs the tests of a cross-built tree (e.g. build/windows) under Wine.
#
#   tools/wine-test.sh BUILD_DIR [extra ctest arguments...]
#
# The tree gets a Wine prefix of its own (BUILD_DIR/wineprefix), created on first use, so
# that tests never touch ~/.wine or another tree's prefix. Exit status is ctest's.
set -euo pipefail

# Answered before the script runs itself again under xvfb-run.
source "$(dirname "${BASH_SOURCE[0]}")/script-common.sh"
qm_no_options wine-test "$@"
shift "$qm_options_end"
if [[ $# -lt 1 || ! -d $1 ]]; then
    qm_usage >&2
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
source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
qm_wine_environment "$build/wineprefix" "$build/locale" || exit 2
qm_wine_prefix
trap qm_wine_stop EXIT
qm_wine_start || exit 1
wine_locale=("${qm_wine_locale[@]}")

# The desktop's process (explorer.exe) would otherwise be started by the first test program
# that asks for the desktop, with that program's error stream: ctest, reading it through a
# pipe, would see that program end only when the desktop closes (at the 600 s bound when
# the suite's other programs keep it open). The holder starts it with no streams and keeps
# it for the run; it says when the desktop is up.
desktop_holder=$build/qm_wine_desktop.exe
if [[ -f $desktop_holder ]]; then
    if ! read -r -t 120 _ < <("${wine_locale[@]}" wine "$desktop_holder" 2>/dev/null </dev/null); then
        echo "wine-test: the prefix's desktop did not start" >&2
        exit 1
    fi
else
    echo "wine-test: $desktop_holder is missing (target qm_wine_desktop): a test program may be" \
         "seen to end only when the desktop closes" >&2
fi

rm -rf "$build/test-results"
status=0
"${wine_locale[@]}" ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@" </dev/null ||
    status=$?
exit "$status"
