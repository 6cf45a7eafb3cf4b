#!/usr/bin/env bash
# Runs one libFuzzer program for a bounded time, with its corpus in the folder's testdata/.
# New inputs that libFuzzer finds interesting are written to a scratch corpus under build/;
# a crash input, or one that takes more than 5 seconds (-timeout=5: a slow input is a
# finding too), is written to the current folder: add it to the corpus (it becomes a
# regression test of the normal suite) once it is fixed. Options given after SECONDS come
# later on the command line and win (e.g. -timeout=20).
#
#   tools/fuzz.sh NAME [SECONDS] [libFuzzer options...]     e.g. tools/fuzz.sh json 300
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/script-common.sh"
qm_no_options fuzz "$@"
shift "$qm_options_end"
cd "$root"
name=${1:?usage: tools/fuzz.sh NAME [SECONDS] [options...]}
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${name}_fuzz"
src=$(find lib runtime platform assistant comlib -name "${name}_fuzz.cpp" 2>/dev/null | head -n 1 || true)
[[ -n $src ]] || { echo "no ${name}_fuzz.cpp" >&2; exit 2; }
seeds=$(dirname "$src")/testdata/${name}_corpus
scratch=build/fuzz/corpus/$name
mkdir -p "$seeds" "$scratch"
bin=$(find build/fuzz -type f -name "${name}_fuzz" | head -n 1)
exec "$bin" -max_total_time="$seconds" -timeout=5 "$@" "$scratch" "$seeds"
