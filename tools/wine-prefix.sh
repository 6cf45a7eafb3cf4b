# The Wine prefix of a cross-built tree, shared by tools/wine-test.sh and
# tools/run-qmhelper.sh (sourced, not run). Call in order:
#   qm_wine_environment PREFIX LOCALE_DIR  exports Wine's settings, compiles the locale
#   qm_wine_prefix                         makes the prefix when it is not ready
#   qm_wine_start                          plain user folders, the server, ShowDotFiles
# and qm_wine_stop to end the prefix's server. "${qm_wine_locale[@]}" prefixes Wine commands.
# qm_virtual_display NAME gives a script without a display a virtual one (Xvfb).
# db-timing.sh and element-bench.sh use a prefix wine-test.sh made: qm_wine_require_prefix.

qm_wine_stop() {
    wineserver -k >/dev/null 2>&1 </dev/null || true
}

qm_wine_environment() {
    export WINEPREFIX=$1
    export WINEARCH=win64
    export WINEDEBUG=-all                   # also silences Debian's "wine32 is missing" hint
    export WINEDLLOVERRIDES="mscoree,mshtml="   # no prompt for Mono or Gecko
    # Wine then reports the users' ANSI code page 936 and locale 0804. The code page would
    # come even from a locale that does not exist, but Wine then writes only ASCII Unix file
    # names, and the programs create folders such as "D:\Chrome下载": so the locale is
    # compiled once into the build folder (LOCPATH), without touching the system's locales.
    # It is given to the Wine processes only, because bash warns when it is set to a locale
    # it cannot load.
    local locale_dir=$2
    if [[ ! -f $locale_dir/zh_CN.UTF-8/LC_CTYPE ]]; then
        mkdir -p "$locale_dir"
        # localedef warns about the source's minor issues and exits 1 while still writing a
        # usable locale; the file check below is what decides.
        localedef -i zh_CN -f UTF-8 "$locale_dir/zh_CN.UTF-8" >/dev/null 2>&1 </dev/null || true
        if [[ ! -f $locale_dir/zh_CN.UTF-8/LC_CTYPE ]]; then
            echo "could not compile the zh_CN.UTF-8 locale (package locales missing?)" >&2
            return 2
        fi
    fi
    qm_wine_locale=(env LOCPATH="$locale_dir" LC_ALL=zh_CN.UTF-8)
}

# A new prefix is made by wineboot, which can hang (a half-made prefix left by an
# interrupted run, a dialog that waits for a display): it gets a time limit and one clean
# retry. The stamp tells a finished prefix from a half-made one.
qm_wine_prefix() {
    local ready_stamp=$WINEPREFIX/.qm-prefix-ready attempt
    [[ -f $ready_stamp ]] && return 0
    echo "creating Wine prefix $WINEPREFIX"
    for attempt in 1 2; do
        qm_wine_stop
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        if timeout 300 "${qm_wine_locale[@]}" wineboot -i >/dev/null 2>&1 </dev/null &&
           timeout 120 wineserver -w >/dev/null 2>&1 </dev/null; then
            touch "$ready_stamp"
            return 0
        fi
        echo "creating the Wine prefix failed or hung (attempt $attempt)" >&2
    done
    qm_wine_stop
    return 1
}

qm_wine_start() {
    # Wine links the prefix's shell folders (Desktop, Documents, Downloads, ...) to the
    # host's home folder. The programs get folders of the prefix's own instead: their C:
    # then holds nothing of the host's, and a walk of C: (a drive's size) does not read the
    # home folder once per link.
    local link
    while IFS= read -r -d '' link; do
        case $(readlink "$link") in
            "$WINEPREFIX"/*) ;;
            /*) rm -f "$link" && mkdir -p "$link" ;;
        esac
    done < <(find "$WINEPREFIX/drive_c/users" -type l -print0 2>/dev/null)

    # Start the prefix's server and its background processes (services.exe, explorer.exe,
    # ...) now, with every stream on /dev/null. Started by the first program instead, they
    # would inherit its output pipes and outlive it. A server left running in this prefix
    # (an interrupted run, a developer's own wine call) is replaced: `wineserver -p` fails
    # while one runs, and it may be one that exits between runs.
    qm_wine_stop
    wineserver -p >/dev/null 2>&1 </dev/null
    if ! timeout 120 "${qm_wine_locale[@]}" wine cmd /c exit >/dev/null 2>&1 </dev/null; then
        echo "Wine did not start in $WINEPREFIX" >&2
        return 1
    fi
    # Wine reports names that start with a dot as hidden; on NTFS C:\.zolv is a plain folder.
    "${qm_wine_locale[@]}" wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1 </dev/null
}

# Fails (exit 2) unless tools/wine-test.sh has made the prefix; NAME names the caller.
qm_wine_require_prefix() {
    [[ -f $WINEPREFIX/.qm-prefix-ready ]] ||
        { echo "$1: run tools/wine-test.sh ${WINEPREFIX%/wineprefix} once first" >&2; exit 2; }
}

# Without a display: starts Xvfb on a display of its own, exports DISPLAY and appends Xvfb's
# process id to the caller's array `started`, for the caller to end. NAME names the caller.
qm_virtual_display() {
    [[ -z ${DISPLAY:-} ]] || return 0
    command -v Xvfb >/dev/null || { echo "$1: no display and no Xvfb" >&2; return 2; }
    local display_number=$((100 + $$ % 800))
    # A session of its own: Ctrl-C at the terminal does not end the display under the Wine
    # processes (each would report its connection broken); the caller ends it after them.
    setsid Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    started+=($!)
    export DISPLAY=:$display_number
    echo "$1: no display; started Xvfb on $DISPLAY (process $!)"
    for _ in $(seq 50); do
        [[ -e /tmp/.X11-unix/X$display_number ]] && break
        sleep 0.1
    done
}

# A Linux path as Wine's Z: drive names it.
winpath() { echo "Z:${1//\//\\}"; }
