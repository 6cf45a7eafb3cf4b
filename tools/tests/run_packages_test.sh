#!/usr/bin/env bash
# The run command's packages, on a copy of the scripts in a scratch tree, with a PATH of
# links to the tools it needs but no Wine, and stand-ins first on it: dpkg-query reporting
# every package of the run missing, apt-get recording what it is asked, id giving the user.
# As root apt-get is asked for the run's packages and none of the tests' only, and the
# script stops (exit 2) before any build when they are still missing; QM_SKIP_APT=1 asks
# apt-get nothing; not as root the line printed names the same packages.
#
#   tools/tests/run_packages_test.sh SOURCE_DIR
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/scratch_tree.sh"
qm_scratch_tree run-packages "${1-}"
source "$root/tools/packages.sh"

bin=$scratch/bin
mkdir -p "$bin"
for tool in bash env dirname realpath awk grep mkdir cat sed tail timeout localedef; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done
printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
printf '#!/bin/sh\necho "$*" >>"%s"\n' "$scratch/apt-get.calls" >"$bin/apt-get"
printf '#!/bin/sh\n[ "$1" = -u ] && echo "$QM_TEST_UID"\n' >"$bin/id"
chmod +x "$bin/dpkg-query" "$bin/apt-get" "$bin/id"

sorted() { tr ' ' '\n' | grep . | sort; }
run_list=$(echo "${qm_run_packages[*]}" | sorted)

# uid, QM_SKIP_APT, what apt-get install is asked for ("" none), what the output names
cases=(
    "0|0|run|still missing"
    "0|1||wine not found"
    "1000|0||apt-get install"
)
for c in "${cases[@]}"; do
    IFS='|' read -r uid skip asked says <<<"$c"
    rm -rf "$scratch/apt-get.calls" "$root/build"
    out=$(PATH=$bin QM_TEST_UID=$uid QM_SKIP_APT=$skip DISPLAY= timeout 10 \
          "$bin/bash" "$root/tools/run-qmhelper.sh" 2>&1)
    status=$?
    [[ $status -eq 2 ]] || fail "$c: exit $status: $out"
    [[ $out == *"$says"* ]] || fail "$c: says: $out"
    [[ ! -e $root/build/windows ]] || fail "$c: a build began"
    install=$(grep '^install ' "$scratch/apt-get.calls" 2>/dev/null)
    if [[ -z $asked ]]; then
        [[ ! -e $scratch/apt-get.calls ]] || fail "$c: apt-get was asked: $(cat "$scratch/apt-get.calls")"
    else
        got=$(echo "${install#install -y -q }" | sorted)
        [[ $got == "$run_list" ]] || fail "$c: apt-get install was asked for: $install"
        for name in "${qm_test_packages[@]}"; do
            [[ " $install " != *" $name "* ]] || fail "$c: a package of the tests only: $name"
        done
    fi
    if [[ $uid != 0 ]]; then
        line=$(grep -o 'apt-get install .*' <<<"$out")
        [[ $(echo "${line#apt-get install }" | sorted) == "$run_list" ]] || fail "$c: the line: $line"
    fi
done

qm_test_end
