#!/usr/bin/env bash
# The wine under which ctest runs every test program (QUON_WINE of the build): the program runs in
# the prefix and scratch folder of a test worker of its own (scripts/test-workers.sh) when the build
# folder has workers, else in the prefix ctest names (WINEPREFIX, the build's prefix). Exits with
# the program's code.
source "$(dirname "${BASH_SOURCE[0]}")/test-workers.sh"
build_dir="$(dirname "${WINEPREFIX:?}")"
take_test_worker "$build_dir" "$@" || exec /usr/lib/wine/wine64 "$@"
export WINEPREFIX="$build_dir/wineprefix-w$TEST_WORKER"
export QUON_TEST_WORK="$build_dir/testwork/w$TEST_WORKER"
# The lock stays with this shell: a service the program starts in the prefix outlives it and must
# not hold the worker.
/usr/lib/wine/wine64 "$@" {TEST_WORKER_FD}>&-
