#!/usr/bin/env bash
# Times the element engine on the browser folder's test pages: the native-release program
# pinned to one core, then the Windows build's under Wine in that build's own prefix, each
# several times, against one local web server (the tests' http_fixture.py) started here and
# stopped at the end. Prints each run's table and the load average before and after.
#
#   tools/element-bench.sh [-n RUNS] [-r ROUNDS] [--cpu CPU]   (defaults: 3 runs, 100 rounds,
#                                                             core 7)
#
# Needs build/native-release and build/windows built (target qm_element_timing) and the
# Windows build's prefix (run tools/wine-test.sh build/windows once to make it).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/script-common.sh"
runs=3 rounds=100 cpu=7
while (($#)); do
    case $1 in
        -n) runs=${2:?}; shift ;;
        -r) rounds=${2:?}; shift ;;
        --cpu) cpu=${2:?}; shift ;;
        -h|--help) qm_usage; exit 0 ;;
        *) qm_refuse element-bench "unknown argument $1" ;;
    esac
    shift
done
native=$root/build/native-release/bench/qm_element_timing
windows=$root/build/windows/bench/qm_element_timing.exe
for program in "$native" "$windows"; do
    [[ -f $program ]] || { echo "element-bench: $program not found: build it first" >&2; exit 2; }
done

source "$root/tools/wine-prefix.sh"
qm_wine_environment "$root/build/windows/wineprefix" "$root/build/windows/locale" || exit 2
qm_wine_require_prefix element-bench
wine_locale=("${qm_wine_locale[@]}")

work=$(mktemp -d /tmp/qm-element-bench.XXXXXX)
state=$work/fixture
fixture=$root/lib/net/testdata/http_fixture.py
finish() {
    /usr/bin/python3 "$fixture" stop "$state" >/dev/null 2>&1 || true
    qm_wine_stop
    rm -rf "$work"
}
trap finish EXIT
/usr/bin/python3 "$fixture" start "$state" >/dev/null
testdata=$root/assistant/browser/testdata

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 1; i <= runs; i++)); do
    echo "== native run $i (core $cpu)"
    QM_HTTP_FIXTURE=$state/port QM_TESTDATA=$testdata taskset -c "$cpu" "$native" "$rounds" </dev/null
done
wineserver -p >/dev/null 2>&1 </dev/null
for ((i = 1; i <= runs; i++)); do
    echo "== Wine run $i (core $cpu)"
    QM_HTTP_FIXTURE=$(winpath "$state/port") QM_TESTDATA=$(winpath "$testdata") "${wine_locale[@]}" \
        taskset -c "$cpu" wine "$windows" "$rounds" </dev/null 2>/dev/null | tr -d '\r'
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
