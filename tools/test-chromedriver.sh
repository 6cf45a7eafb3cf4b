#!/bin/sh
# chromedriver for the browser tests: the driver under test starts this script (under Wine
# through qm_wine_chromedriver.exe), which runs Debian's native chromedriver detached from the
# test's output and bounded in time, so that a test that dies without shutting its driver
# down leaves nothing running for long.
exec timeout 900 chromedriver "$@" </dev/null >/dev/null 2>&1
