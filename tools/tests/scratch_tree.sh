# What the script tests share (sourced, not run): a scratch tree holding a copy of tools/
# (so that the scripts under test see it as their root), removed at the end, and the count
# of failures.
#   qm_scratch_tree NAME SOURCE_DIR   sets scratch (the scratch folder) and root (the tree)
#   fail WHAT                         reports one failure
#   qm_test_end                       the verdict: exit 0 when nothing failed

qm_scratch_tree() {
    local source_dir
    source_dir=$(cd "${2:?usage: $1 SOURCE_DIR}" && pwd)
    scratch=$(mktemp -d "/tmp/qm-$1.XXXXXX")
    trap 'rm -rf "$scratch"' EXIT
    root=$scratch/root
    mkdir -p "$root"
    cp -r "$source_dir/tools" "$root/tools"
}

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

qm_test_end() {
    ((failures == 0)) && echo "all passed"
    exit $((failures == 0 ? 0 : 1))
}
