#!/usr/bin/env bash
# The scripts' options, on copies of the scripts in a scratch tree: --help and -h print the
# usage and exit 0 within a second, creating nothing and leaving nothing running; an unknown
# option before the positional arguments is refused with the usage and exit 2; wine-test.sh
# still hands ctest's options to ctest (Wine, ctest and localedef are stand-ins there).
#
#   tools/tests/script_options_test.sh SOURCE_DIR
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/scratch_tree.sh"
qm_scratch_tree script-options "${1-}"
mkdir -p "$root/bench"
cp "$1/bench/window-bench-wine.sh" "$root/bench/"

scripts=(
    tools/build-and-test.sh tools/run-qmhelper.sh tools/wine-test.sh tools/fuzz.sh tools/bench.sh
    tools/db-timing.sh tools/element-bench.sh tools/download-bench-wine.sh
    tools/startup-probe-wine.sh tools/veldra-bench.sh tools/gen-veldra-tlb.sh
    tools/gen-profile-goldens.sh bench/window-bench-wine.sh
)

# What a script started and left behind, found by the scratch tree in its command line.
leftovers() { ps -eo pid=,args= | grep -F "$root/" | grep -v -e grep -e "ps -eo" || true; }

for script in "${scripts[@]}"; do
    for help in --help -h; do
        begun=$(date +%s%N)
        out=$(cd "$scratch" && DISPLAY= timeout 10 bash "$root/$script" "$help" 2>&1)
        status=$?
        took=$((($(date +%s%N) - begun) / 1000000))
        [[ $status -eq 0 ]] || fail "$script $help: exit $status: $out"
        ((took < 1000)) || fail "$script $help: took $took ms"
        [[ $out == *"$(basename "$script")"* ]] || fail "$script $help: no usage: $out"
        [[ ! -e $root/build && ! -e $scratch/build ]] || fail "$script $help: made build/"
        [[ -z $(leftovers) ]] || fail "$script $help: left running: $(leftovers)"
        rm -rf "$root/build" "$scratch/build"
    done
    out=$(cd "$scratch" && DISPLAY= timeout 10 bash "$root/$script" --no-such-option 2>&1)
    status=$?
    [[ $status -eq 2 ]] || fail "$script --no-such-option: exit $status: $out"
    [[ $out == *"--no-such-option"* && $out == *"$(basename "$script")"* ]] ||
        fail "$script --no-such-option: not refused with the usage: $out"
    [[ ! -e $root/build ]] || fail "$script --no-such-option: made build/"
    rm -rf "$root/build"
done

# wine-test.sh: what follows the build folder reaches ctest as it was given.
stand_ins=$scratch/bin
mkdir -p "$stand_ins" "$scratch/tree"
for tool in wine wineboot wineserver; do printf '#!/bin/sh\nexit 0\n' >"$stand_ins/$tool"; done
printf '#!/bin/sh\nfor a; do d=$a; done\nmkdir -p "$d" && : >"$d/LC_CTYPE"\n' >"$stand_ins/localedef"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$scratch/ctest.args" >"$stand_ins/ctest"
chmod +x "$stand_ins"/*
out=$(DISPLAY=:0 PATH="$stand_ins:$PATH" timeout 20 bash "$root/tools/wine-test.sh" "$scratch/tree" \
    -R 'qm_(app|setup)_tests' -L gtest --no-tests=error 2>&1)
status=$?
[[ $status -eq 0 ]] || fail "wine-test.sh with ctest's options: exit $status: $out"
args=$(cat "$scratch/ctest.args" 2>/dev/null)
[[ $args == *"-R qm_(app|setup)_tests -L gtest --no-tests=error" ]] ||
    fail "wine-test.sh: ctest was given: $args"

qm_test_end
