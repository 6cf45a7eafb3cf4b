#!/usr/bin/env bash
# Times the Windows build's chunked downloader under Wine against native curl fetching the
# same object whole from the same local server (the tests' http_fixture.py) into the same
# folder: N passes of each, every pass's time, the medians and their ratio. A report, no
# target: Wine's WinHTTP and file system are not Windows'. The downloaded files are compared
# with the object.
#
#   tools/download-bench-wine.sh [-r N] [--mb MB] [BUILD_DIR]   (defaults: 5 passes, 200 MB,
#                                                               build/windows; the setup
#                                                               tests are built first)
#
# Uses the build's own Wine prefix (BUILD_DIR/wineprefix, the tests'), made when missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/script-common.sh"
passes=5 mb=200 build=
while (($#)); do
    case $1 in
        -r) passes=${2:?}; shift ;;
        --mb) mb=${2:?}; shift ;;
        -h|--help) qm_usage; exit 0 ;;
        --) shift; build=${1:-$build}; break ;;
        -*) qm_refuse download-bench-wine "unknown option $1" ;;
        *) build=$1 ;;
    esac
    shift
done
build=$(realpath -m "${build:-$root/build/windows}")
tests=$build/assistant/qm_setup_tests.exe
qm_build_targets "$build" qm_setup_tests || exit 2

source "$root/tools/wine-prefix.sh"
qm_wine_environment "$build/wineprefix" "$build/locale" || exit 2
qm_wine_prefix || exit 2
wine_locale=("${qm_wine_locale[@]}")

work=$(mktemp -d /tmp/qm-download-wine.XXXXXX)
state=$work/fixture
out=$work/out
fixture=$root/lib/net/testdata/http_fixture.py
finish() {
    /usr/bin/python3 "$fixture" stop "$state" >/dev/null 2>&1 || true
    wineserver -k >/dev/null 2>&1 </dev/null || true
    rm -rf "$work"
}
trap finish EXIT
mkdir -p "$out"
/usr/bin/python3 "$fixture" start "$state" >/dev/null
mkdir -p "$state/hosts/bench.example.com"
port=$(awk '$1 == "http" {print $2}' "$state/port")
object=$state/hosts/bench.example.com/big.bin
head -c $((mb * 1024 * 1024)) /dev/urandom >"$object"

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

wineserver -p >/dev/null 2>&1 </dev/null
echo "Windows build under Wine: DownloadInChunks, pacing 2, $mb MB"
wine_times=$(QM_HTTP_FIXTURE=$(winpath "$state/port") QM_DOWNLOAD_TIMING_URL=https://bench.example.com/big.bin \
    QM_DOWNLOAD_TIMING_TARGET=$(winpath "$out/wine.bin") QM_DOWNLOAD_TIMING_PASSES=$passes \
    "${wine_locale[@]}" \
    wine "$tests" --gtest_also_run_disabled_tests --gtest_filter=DownloadTiming.* </dev/null 2>/dev/null |
    tr -d '\r' | sed -n 's/^pass [0-9]*: \([0-9]*\) ms$/\1/p')
[[ -n $wine_times ]] || { echo "download-bench-wine: the Windows program reported no pass" >&2; exit 1; }
echo "$wine_times" | sed 's/^/  ms: /'
cmp -s "$object" "$out/wine.bin" || { echo "download-bench-wine: the Windows download differs from the object" >&2; exit 1; }

echo "native curl, whole object, same server and folder"
curl_times=
for ((i = 1; i <= passes; i++)); do
    start=$(date +%s%N)
    curl -sS -o "$out/curl.bin" "http://127.0.0.1:$port/bench.example.com/big.bin"
    curl_times+="$(( ($(date +%s%N) - start) / 1000000 ))"$'\n'
done
echo -n "$curl_times" | sed 's/^/  ms: /'
cmp -s "$object" "$out/curl.bin" || { echo "download-bench-wine: curl's download differs from the object" >&2; exit 1; }

wine_median=$(echo "$wine_times" | median)
curl_median=$(echo -n "$curl_times" | median)
awk -v w="$wine_median" -v c="$curl_median" -v n="$passes" \
    'BEGIN {printf "medians of %d: Wine %.0f ms, curl %.0f ms, ratio %.2fx (no target)\n", n, w, c, (c > 0 ? w / c : 0)}'
