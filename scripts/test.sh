#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test under wine in fresh, headless prefixes, the test
# programs side by side: as many at once as there are cores, each in a test worker of its own (its
# own prefix, and for the end-to-end tests its own display; see scripts/test-workers.sh).
# Exits non-zero when anything fails.
#
#   scripts/test.sh [CTEST ARGUMENTS]   e.g. -R '^client_view_test$' (one test),
#                                       --test-dir tests/client (one folder), --repeat until-fail:2
#   TEST_JOBS=N scripts/test.sh         N tests at once (1: one at a time)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

jobs="${TEST_JOBS:-$(nproc)}"
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "test: TEST_JOBS needs a number from 1 up" >&2; exit 2; }

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"

source "$ROOT/scripts/wine-env.sh"
source "$ROOT/scripts/test-workers.sh"
BASE_PREFIX="$WINEPREFIX"

# The prefixes of the tests of this build folder (never the run script's).
test_prefixes() {
    local p
    for p in "$BASE_PREFIX" "$BUILD_DIR"/wineprefix-w* "$BUILD_DIR"/wineprefix-e2e*; do
        [ -d "$p" ] && echo "$p"
    done
    return 0
}

# end_prefixes: ends the servers (and so every process) of the tests' prefixes, each within its bound;
# then kills what of a prefix still runs without its server (a process whose first thread ended
# while another waits for the server forever), which would hold the prefix's files and locks.
end_prefixes() {
    local p pid
    while read -r p; do
        WINEPREFIX="$p" timeout -k 5 60 wineserver -k >/dev/null 2>&1 || true
        WINEPREFIX="$p" timeout -k 5 60 wineserver -w >/dev/null 2>&1 || true
        for pid in $(prefix_processes "$p"); do kill -9 "$pid" 2>/dev/null || true; done
    done < <(test_prefixes)
}

# copy_prefix FROM TO: a copy of a prefix whose wine program files (the DLLs and programs, some
# 700 MB that nothing writes) are hard links to the original's; every other file is a copy.
copy_prefix() {
    cp -a --link "$1" "$2" &&
        find "$2" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys' \
            -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.tlb' -o -iname '*.ax' \) \
            -exec sh -c 'for f; do cp -p -- "$f" "$f.copy" && mv -f -- "$f.copy" "$f" || exit; done' sh {} +
}

# Fresh prefixes each run: no state survives from an earlier run.
end_prefixes
while read -r p; do rm -rf "$p" "$p.setup.log" "$p.server.log"; done < <(test_prefixes)
rm -rf "$BUILD_DIR/testwork" "$BUILD_DIR/testworkers"
prepare_prefix null
own_documents_folder
# The workers' prefixes are copies of the one made ready: the end-to-end tests turn theirs to the
# display's driver themselves.
mkdir -p "$BUILD_DIR/testworkers"
for ((i = 0; i < jobs; i++)); do
    copy_prefix "$BASE_PREFIX" "$BUILD_DIR/wineprefix-w$i"
    copy_prefix "$BASE_PREFIX" "$BUILD_DIR/wineprefix-e2e-w$i"
done
echo "$jobs" >"$BUILD_DIR/testworkers/count"

trap end_prefixes EXIT
# One server for each worker's prefix while the tests run, its desktop process started before the
# first test (tests of one prefix would otherwise race to start them).
for ((i = 0; i < jobs; i++)); do
    WINEPREFIX="$BUILD_DIR/wineprefix-w$i" start_wineserver &
done
wait

cd "$BUILD_DIR"
ctest --output-on-failure -j "$jobs" "$@"
