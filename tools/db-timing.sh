#!/usr/bin/env bash
# Times the database member's reading against a bare ODBC fetch loop (bench/db_timing.cpp)
# natively and for the Windows build under Wine, against one local MariaDB server (the
# tests' platform/testdata/mariadb_fixture.py, started here and stopped at the end). Each
# program prints its medians, ranges and ratios; the load average is printed before each.
#
#   tools/db-timing.sh [-r PASSES] [--cpu CPUS] [--native-only|--wine-only]
#       PASSES  passes of each timing (default 5)
#       CPUS    the cores the programs run on (taskset list, default 7)
#
# Uses build/native-release/bench/qm_db_timing and build/windows/bench/qm_db_timing.exe
# (build them first) and the Windows build's own Wine prefix (run tools/wine-test.sh
# build/windows once to make it).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/script-common.sh"
passes=5 cpus=7 native=1 wine=1
while (($#)); do
    case $1 in
        -r) passes=${2:?}; shift ;;
        --cpu) cpus=${2:?}; shift ;;
        --native-only) wine=0 ;;
        --wine-only) native=0 ;;
        -h|--help) qm_usage; exit 0 ;;
        *) qm_refuse db-timing "unknown argument $1" ;;
    esac
    shift
done
native_program=$root/build/native-release/bench/qm_db_timing
windows_build=$root/build/windows
windows_program=$windows_build/bench/qm_db_timing.exe
((native == 0)) || [[ -x $native_program ]] ||
    { echo "db-timing: $native_program not found: cmake --build --preset native-release --target qm_db_timing" >&2; exit 2; }
((wine == 0)) || [[ -f $windows_program ]] ||
    { echo "db-timing: $windows_program not found: cmake --build --preset windows --target qm_db_timing" >&2; exit 2; }

state=$(mktemp -d /tmp/qm-db-timing.XXXXXX)
fixture=$root/platform/testdata/mariadb_fixture.py
finish() {
    /usr/bin/python3 "$fixture" stop "$state" >/dev/null 2>&1 || true
    if ((wine)); then wineserver -k >/dev/null 2>&1 </dev/null || true; fi
    rm -rf "$state"
}
trap finish EXIT
/usr/bin/python3 "$fixture" start "$state" >/dev/null
address=$(awk '{print $2}' "$state/port")
export ODBCSYSINI=$state/odbc ODBCINI=$state/odbc/odbc.ini

if ((native)); then
    echo "native ($(uptime | sed 's/.*load average/load average/'))"
    taskset -c "$cpus" "$native_program" "$address" "$state/password" "$passes"
fi
if ((wine)); then
    source "$root/tools/wine-prefix.sh"
    qm_wine_environment "$windows_build/wineprefix" "$windows_build/locale" || exit 2
    qm_wine_require_prefix db-timing
    wineserver -p >/dev/null 2>&1 </dev/null
    echo "Windows build under Wine ($(uptime | sed 's/.*load average/load average/'))"
    "${qm_wine_locale[@]}" taskset -c "$cpus" wine "$windows_program" "$address" "$(winpath "$state/password")" \
        "$passes" </dev/null 2>/dev/null | tr -d '\r'
fi
