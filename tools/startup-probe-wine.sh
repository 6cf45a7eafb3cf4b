#!/usr/bin/env bash
# Times the start of qmHelper.exe under Wine against a bare window program (bench/
# startup_probe.cpp): 12 starts of each in turns, each from CreateProcess until its window is
# visible and answers, with the download list's listing sent to a local server that accepts
# and never answers, as a slow or unreachable listing would. Prints every start, the medians,
# ranges and quartiles, the two targets (median at most 300 ms, and at most the bare
# program's median + 150 ms) and the load average before and after. The exit status is the
# probe's: 0 both targets met, 1 one missed, 2 a failure. CI times nothing; run by hand, on
# one core for steadier figures:
#
#   taskset -c 7 tools/startup-probe-wine.sh [BUILD_DIR] [STARTS]   (default build/windows, 12)
#
# Builds the three programs when one is missing. The programs run in a Wine prefix of their
# own (BUILD_DIR/probe-prefix), never the tests' one; without a display they get a virtual
# one (Xvfb). Everything this script starts is ended by its process id when it ends.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/script-common.sh"
qm_no_options startup-probe-wine "$@"
shift "$qm_options_end"
build=$(realpath -m "${1:-$root/build/windows}")
starts=${2:-12}

for tool in wine wineboot wineserver winepath timeout localedef; do
    command -v "$tool" >/dev/null || { echo "startup-probe-wine: $tool not found" >&2; exit 2; }
done

programs=(qmHelper.exe startup_probe.exe bare_window.exe)
for program in "${programs[@]}"; do
    if [[ ! -f $build/$program ]]; then
        echo "startup-probe-wine: building ${programs[*]} (cmake --preset windows)"
        (cd "$root" && cmake --preset windows >/dev/null &&
            cmake --build --preset windows --target qmHelper startup_probe bare_window)
        break
    fi
done

started=()
scratch=$(mktemp -d /tmp/qm-startup-probe.XXXXXX)
cleanup() {
    local pid
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    qm_wine_stop
    rm -rf "$scratch"
}

source "$root/tools/wine-prefix.sh"
qm_wine_environment "$build/probe-prefix" "$build/locale" || exit 2

qm_virtual_display startup-probe-wine || exit 2
trap cleanup EXIT
trap 'exit 130' INT TERM

# The silent server: accepts every connection on 127.0.0.1 and keeps it open without a
# byte; it writes how many it took, and gives up by itself after 15 minutes.
/usr/bin/python3 - "$scratch/port" "$scratch/connections" <<'EOF' &
import os, socket, sys, time
port_file, count_file = sys.argv[1], sys.argv[2]
server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.bind(("127.0.0.1", 0))
server.listen(64)
server.settimeout(1.0)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.getsockname()[1]))
os.rename(port_file + ".tmp", port_file)
held = []
deadline = time.monotonic() + 900
while time.monotonic() < deadline:
    try:
        connection, _ = server.accept()
    except socket.timeout:
        continue
    held.append(connection)
    with open(count_file, "w") as f:
        f.write(str(len(held)))
EOF
started+=($!)
for _ in $(seq 100); do
    [[ -f $scratch/port ]] && break
    sleep 0.1
done
[[ -f $scratch/port ]] || { echo "startup-probe-wine: the silent server did not start" >&2; exit 2; }
port=$(<"$scratch/port")

qm_wine_prefix
qm_wine_start

# WinHTTP takes the system's default proxy, which Wine reads from http_proxy: the listing's
# request then goes to the silent server and nowhere else. The endpoint is a name that can
# never resolve, should the proxy not be taken.
printf 'StorageEndpointHost=obs.startup-probe.invalid\n' >"$scratch/settings.txt"
QMHELPER_SETTINGS=$("${qm_wine_locale[@]}" winepath -w "$scratch/settings.txt" 2>/dev/null)
export QMHELPER_SETTINGS
export http_proxy=http://127.0.0.1:$port

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
set +e
"${qm_wine_locale[@]}" wine "$build/startup_probe.exe" "$(winpath "$build/qmHelper.exe")" \
    "$(winpath "$build/bare_window.exe")" "$starts" </dev/null 2>&1 | tr -d '\r'
status=${PIPESTATUS[0]}
set -e
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
connections=$(cat "$scratch/connections" 2>/dev/null || echo 0)
echo "listing requests held by the silent server: $connections"
# Every counted start and the warm-up ask for the listing once; fewer means the listing went
# elsewhere and the figures do not show a held listing.
if ((connections < starts + 1)); then
    echo "startup-probe-wine: the listing did not reach the silent server" >&2
    exit 2
fi
exit "$status"
