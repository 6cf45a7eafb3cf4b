#!/usr/bin/env bash
# Times the Windows build's window view under Wine on a virtual display: 10,000 rows into the
# shown download list through the form model against a bare list box with its redraw
# suspended (bar 3x), and 1,000 hover moves over one flat button; then form_listbox选择项 over
# 10,000 rows against copying their texts into a vector (bar 3x). Every pass is printed, with
# the medians and ratio of the first two; the exit status is the window test program's.
#
#   bench/window-bench-wine.sh [BUILD_DIR]   (default build/windows; the window tests are
#                                            built first)
#
# Uses the build's own Wine prefix (BUILD_DIR/wineprefix, the tests'), made when missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Answered before the script runs itself again under xvfb-run.
source "$root/tools/script-common.sh"
qm_no_options window-bench-wine "$@"
shift "$qm_options_end"
if [[ -z ${DISPLAY:-} && -z ${QM_UNDER_XVFB:-} ]] && command -v xvfb-run >/dev/null; then
    QM_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
build=$(realpath -m "${1:-$root/build/windows}")
tests=$build/assistant/qm_window_tests.exe
qm_build_targets "$build" qm_window_tests || exit 2

source "$root/tools/wine-prefix.sh"
qm_wine_environment "$build/wineprefix" "$build/locale" || exit 2
qm_wine_prefix || exit 2
wine_locale=("${qm_wine_locale[@]}")
trap 'wineserver -k >/dev/null 2>&1 </dev/null || true' EXIT
cd "$root/assistant/window"
"${wine_locale[@]}" wine "$tests" --gtest_also_run_disabled_tests \
    --gtest_filter=Win32ViewTest.DISABLED_Timing:ListRoutinesTest.DISABLED_SelectionTiming </dev/null 2>/dev/null |
    tr -d '\r' | grep -E '^(fill|hover|selection)|FAILED|PASSED'
