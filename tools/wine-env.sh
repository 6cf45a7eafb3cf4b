# Sourced by the scripts that run a Windows build's programs under Wine (tools/wine-test.sh,
# the Wine benches, gen-veldra-tlb.sh), so that all of them use the build's own prefix with
# the values the tests get from cmake/qm.cmake.
#
#   qm_wine_env NAME BUILD_DIR   exports WINEPREFIX (BUILD_DIR/wineprefix), WINEARCH,
#                                WINEDEBUG and WINEDLLOVERRIDES; sets wine_locale
#   qm_wine_locale               compiles the users' locale into the build folder when missing
#   qm_wine_require_prefix       fails unless tools/wine-test.sh has made the prefix
#   winpath PATH                 PATH as Wine's Z: drive names it

qm_wine_env() {
    qm_wine_name=$1
    qm_wine_build=$2
    export WINEPREFIX=$qm_wine_build/wineprefix
    export WINEARCH=win64
    export WINEDEBUG=-all                       # also silences Debian's "wine32 is missing" hint
    export WINEDLLOVERRIDES="mscoree,mshtml="   # no prompt for Mono or Gecko
    # Wine then reports the users' ANSI code page 936 and locale 0804. The locale is given to
    # the Wine processes only, because bash warns when it is set to a locale it cannot load.
    wine_locale=(env LOCPATH="$qm_wine_build/locale" LC_ALL=zh_CN.UTF-8)
}

# The code page would come even from a locale that does not exist, but Wine then writes only
# ASCII Unix file names, and the programs create folders such as "D:\Chrome下载": so the
# locale is compiled once into the build folder (LOCPATH), without touching the system's.
qm_wine_locale() {
    local dir=$qm_wine_build/locale
    [[ -f $dir/zh_CN.UTF-8/LC_CTYPE ]] && return 0
    mkdir -p "$dir"
    # localedef warns about the source's minor issues and exits 1 while still writing a
    # usable locale; the file check below is what decides.
    localedef -i zh_CN -f UTF-8 "$dir/zh_CN.UTF-8" >/dev/null 2>&1 </dev/null || true
    if [[ ! -f $dir/zh_CN.UTF-8/LC_CTYPE ]]; then
        echo "$qm_wine_name: could not compile the zh_CN.UTF-8 locale (package locales missing?)" >&2
        exit 2
    fi
}

qm_wine_require_prefix() {
    [[ -f $WINEPREFIX/.qm-prefix-ready ]] ||
        { echo "$qm_wine_name: run tools/wine-test.sh $qm_wine_build once first" >&2; exit 2; }
}

winpath() { echo "Z:${1//\//\\}"; }
