#!/usr/bin/env bash
# The one test command, for developers and CI alike: builds every preset and runs the test
# suite natively and, for the Windows build, under Wine. Exits non-zero when any build or
# test fails.
#
#   tools/build-and-test.sh          (as root it first installs the Debian packages it needs,
#                                     the run's and the tests' lists of tools/packages.sh;
#                                     QM_SKIP_APT=1 skips that)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/script-common.sh"
qm_no_options build-and-test "$@"
cd "$root"
started=$SECONDS

source tools/packages.sh
packages=("${qm_run_packages[@]}" "${qm_test_packages[@]}")

mkdir -p build/logs

# Each phase's time is printed as it ends and again in the summary, so that a slow CI run
# shows where its time went.
phase_names=() phase_seconds=()
phase_started=$SECONDS
phase_end() {
    local took=$((SECONDS - phase_started))
    phase_names+=("$1") phase_seconds+=("$took")
    echo "-- $1: ${took} s"
    phase_started=$SECONDS
}

if [[ ${QM_SKIP_APT:-0} != 1 ]]; then
    if [[ $(id -u) -eq 0 ]]; then
        echo "== installing Debian packages (log: build/logs/apt.log)"
        if ! qm_install_packages build/logs/apt.log "${packages[@]}"; then
            tail -n 40 build/logs/apt.log
            echo "apt-get failed" >&2
            exit 1
        fi
        phase_end "packages"
    else
        echo "== not root: not installing packages; needed: ${packages[*]}"
    fi
fi

# configure PRESET: its output goes to a log and is shown only when configuring fails.
configure() {
    local options=()
    # The Windows tests also check the 32-bit Veldra.dll, built before them, as a file (it
    # cannot run here).
    if [[ $1 == windows ]]; then
        options=(-DQM_VELDRA_X86_DLL="$root/build/windows-x86/comlib/Veldra.dll")
    fi
    if ! cmake --preset "$1" "${options[@]}" >"build/logs/configure-$1.log" 2>&1; then
        cat "build/logs/configure-$1.log"
        echo "configuring $1 failed" >&2
        return 1
    fi
}

for preset in native windows-x86 windows; do
    echo "== build $preset"
    configure "$preset"
    cmake --build --preset "$preset"
    phase_end "build $preset"
done

# The presets that run no test (the benchmarks' release build, the fuzz programs) build
# while the tests run, at the lowest priority: the test phases mostly wait (on Wine, the
# browser, fixtures), so the builds take the idle processor time and the tests barely feel
# them. Their output goes to logs, shown when a build fails.
background_presets=(native-release fuzz)
rm -f build/logs/background-*.status
(
    for preset in "${background_presets[@]}"; do
        begun=$SECONDS
        status=0
        { configure "$preset" && nice -n 19 cmake --build --preset "$preset"; } \
            >"build/logs/build-$preset.log" 2>&1 </dev/null || status=$?
        echo "$status $((SECONDS - begun))" >"build/logs/background-$preset.status"
    done
) &
background_pid=$!

# gtest writes one XML file per test program into <build>/test-results; the totals below are
# counted from them, so that the summary counts test cases rather than programs.
declare -A suite_status
echo "== test native"
rm -rf build/native/test-results
suite_status[native]=0
ctest --preset native -j"$(nproc)" --no-tests=error </dev/null || suite_status[native]=$?
phase_end "test native"

# The 32-bit build has no test programs: this machine cannot run 32-bit programs.
echo "== test windows (under Wine)"
rm -rf build/windows/test-results
suite_status[windows]=0
bash tools/wine-test.sh build/windows --no-tests=error || suite_status[windows]=$?
phase_end "test windows"

echo "== waiting for the builds beside the tests"
wait "$background_pid" || true
phase_end "builds after the tests"
background_failed=0
for preset in "${background_presets[@]}"; do
    read -r status took <"build/logs/background-$preset.status" 2>/dev/null || { status=1 took=0; }
    phase_names+=("build $preset (beside)") phase_seconds+=("$took")
    if [[ $status -ne 0 ]]; then
        tail -n 60 "build/logs/build-$preset.log"
        echo "build $preset failed (log: build/logs/build-$preset.log)" >&2
        background_failed=1
    fi
done

# xml_count FILE ATTRIBUTE: an attribute of the file's <testsuites> element.
xml_count() {
    grep -m1 -o '<testsuites [^>]*' "$1" | sed -n "s/.* $2=\"\([0-9]*\)\".*/\1/p" | grep . || echo 0
}

total_passed=0 total_failed=0 total_skipped=0
for suite in native windows; do
    dir=build/$suite
    passed=0 failed=0 skipped=0
    # A gtest program that crashed, hung or failed to start leaves no XML: count it as one
    # failure. A test that is no gtest program (a script checking a program's output) also
    # leaves none: it counts as one case, passed unless ctest listed it as failed.
    failed_list=$dir/Testing/Temporary/LastTestsFailed.log
    while read -r name; do
        xml=$dir/test-results/$name.xml
        if [[ ! -f $xml ]]; then
            if [[ $(ctest --test-dir "$dir" -N -R "^$name\$" -L gtest | grep -c 'Test *#') -eq 0 ]] &&
               ! grep -qx "[0-9]*:$name" "$failed_list" 2>/dev/null; then
                passed=$((passed + 1))
                continue
            fi
            echo "$suite: $name did not finish"
            failed=$((failed + 1))
            continue
        fi
        tests=$(xml_count "$xml" tests)
        fails=$(xml_count "$xml" failures)
        disabled=$(xml_count "$xml" disabled)
        skips=$(grep -c 'result="skipped"' "$xml" || true)
        failed=$((failed + fails))
        skipped=$((skipped + disabled + skips))
        passed=$((passed + tests - fails - disabled - skips))
    done < <(ctest --test-dir "$dir" -N | sed -n 's/^ *Test *#[0-9]*: *//p')
    if [[ ${suite_status[$suite]} -ne 0 && $failed -eq 0 ]]; then
        failed=1   # ctest failed for a reason the XML does not show
    fi
    echo "$suite: $passed passed, $failed failed, $skipped skipped"
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
    total_skipped=$((total_skipped + skipped))
done

for i in "${!phase_names[@]}"; do
    printf '%-22s %6d s\n' "${phase_names[$i]}" "${phase_seconds[$i]}"
done
echo "== finished in $((SECONDS - started)) s"
echo "total: $total_passed passed, $total_failed failed, $total_skipped skipped"
[[ ${suite_status[native]} -eq 0 && ${suite_status[windows]} -eq 0 && $total_failed -eq 0 &&
   $background_failed -eq 0 ]]
