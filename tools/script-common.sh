# What the scripts share (sourced, not run).
#   qm_usage                       prints the running script's opening comment: its usage
#   qm_refuse NAME WHAT            an argument the script does not take (an option it does
#                                  not know): the usage, exit 2
#   qm_no_options NAME [ARG...]    for a script whose only options are --help and -h, given
#                                  its arguments: the usage and exit 0 for those, a refusal
#                                  for any other option before the positional arguments;
#                                  sets qm_options_end to the words to drop (1 for "--")
#   qm_build_targets BUILD_DIR TARGET...
#                                  builds the targets in a cross-built tree, configuring
#                                  build/windows with its preset first when it is not yet

qm_usage() {
    awk 'NR > 1 && !/^#/ {exit} NR > 1 {sub(/^# ?/, ""); print}' "$0"
}

qm_refuse() {
    echo "$1: $2" >&2
    qm_usage >&2
    exit 2
}

qm_no_options() {
    local name=$1
    shift
    qm_options_end=0
    case ${1-} in
        -h | --help) qm_usage; exit 0 ;;
        --) qm_options_end=1 ;;
        -?*) qm_refuse "$name" "unknown option $1" ;;
    esac
}

qm_build_targets() {
    local build=$1 root
    shift
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    if [[ ! -f $build/CMakeCache.txt ]]; then
        if [[ $build != "$root/build/windows" ]]; then
            echo "$build is no configured build folder" >&2
            return 2
        fi
        (cd "$root" && cmake --preset windows >/dev/null) || return 1
    fi
    cmake --build "$build" --target "$@"
}
