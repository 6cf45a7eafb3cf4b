# The Debian packages of the project, in one place for the run command (tools/run-qmhelper.sh)
# and the test command (tools/build-and-test.sh); sourced, not run.
#   qm_run_packages    what configuring and building the windows preset's qmHelper and
#                      running it under Wine on a virtual display take
#   qm_test_packages   what only the test command takes besides (every preset, the suites,
#                      their fixtures)
#   qm_missing_packages NAME...     prints the names dpkg does not list as installed
#   qm_install_packages LOG NAME... apt-get update and install (as root), the output in LOG

qm_run_packages=(
    cmake ninja-build
    mingw-w64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest
    wine wine64 locales xvfb imagemagick fonts-wqy-microhei
)

qm_test_packages=(
    g++ lld
    libgtest-dev libgmock-dev libbenchmark-dev
    g++-mingw-w64-i686-posix
    xauth
    libcurl4-openssl-dev zlib1g-dev
    clang libclang-rt-14-dev
    libicu-dev icu-devtools nlohmann-json3-dev zip unzip
    nodejs python3 openssl
    python3-pyftpdlib liblnk-utils
    chromium chromium-driver libjs-jquery
    unixodbc unixodbc-dev odbc-mariadb mariadb-server
)

qm_missing_packages() {
    local installed
    # A package dpkg has never heard of prints nothing; one removed but not purged prints a
    # status other than "ii".
    installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "$@" 2>/dev/null | awk '$2 == "ii" {print $1}')
    local name
    for name in "$@"; do
        grep -qxF "$name" <<<"$installed" || echo "$name"
    done
}

qm_install_packages() {
    local log=$1
    shift
    mkdir -p "$(dirname "$log")"
    { DEBIAN_FRONTEND=noninteractive apt-get update -q &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@"; } >"$log" 2>&1 </dev/null
}
