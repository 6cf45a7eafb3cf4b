#!/bin/bash
# Regenerates platform/testdata/profile_goldens.txt: the Windows-target profile test runs its
# scenarios through kernel32 under Wine and writes what kernel32 answered. Run after adding
# a scenario to platform/profile_test.cpp; the native test then holds our own implementation
# to the new lines.
#
#   tools/gen-profile-goldens.sh      (builds the windows preset's platform tests first)
set -euo pipefail
source "$(dirname "$0")/script-common.sh"
qm_no_options gen-profile-goldens "$@"
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
cmake --build --preset windows -j3 --target qm_platform_tests
out="$PWD/platform/testdata/profile_goldens.txt"
mkdir -p "$(dirname "$out")"
QM_WRITE_PROFILE_GOLDENS="Z:${out//\//\\}" tools/wine-test.sh build/windows -R qm_platform_tests
echo "written: $out ($(wc -l <"$out") scenarios)"
