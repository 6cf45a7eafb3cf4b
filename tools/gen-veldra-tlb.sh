#!/usr/bin/env bash
# Writes Veldra's two type libraries from the member table (comlib/member_table.h) into
# comlib/win32/dll/, where the library's resources embed them: Veldra64.tlb and
# Veldra32.tlb. Run it after changing the table, then rebuild both Windows presets and
# commit the two files; the Windows tests fail while the embedded library and the table
# differ.
#
#   tools/gen-veldra-tlb.sh [BUILD_DIR]      (default build/windows; the writer is built
#                                            first)
#
# The writer runs under Wine in the build's own prefix (made when missing) and the users'
# locale (zh_CN, code
# page 936): the type library stores names in the ANSI code page, and under C.UTF-8 every
# Chinese name would become "?".
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/script-common.sh"
qm_no_options gen-veldra-tlb "$@"
shift "$qm_options_end"
build=$(realpath -m "${1:-$root/build/windows}")
tool=$build/comlib/veldra_typelib.exe
qm_build_targets "$build" veldra_typelib || exit 2

source "$root/tools/wine-prefix.sh"
qm_wine_environment "$build/wineprefix" "$build/locale" || exit 2
qm_wine_prefix || exit 2
wine_locale=("${qm_wine_locale[@]}")

for bits in 64 32; do
    out=$root/comlib/win32/dll/Veldra$bits.tlb
    rm -f "$out"
    "${wine_locale[@]}" wine "$tool" "$(winpath "$out")" "win$bits" \
        </dev/null >/dev/null
    [[ -s $out ]] || { echo "gen-veldra-tlb: $out was not written" >&2; exit 1; }
    echo "wrote $out"
done
