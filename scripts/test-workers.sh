# Sourced by the test scripts: the test workers of a build folder. scripts/test.sh runs the test
# programs side by side, as many at once as it makes workers ready; each test runs in a worker that
# no other test holds at that time, so no two tests running at once share a desktop, a cursor, the
# focus, a registry, a documents folder or a scratch folder. Worker N has
#   build/wineprefix-wN      the prefix of the test programs (null graphics driver),
#   build/wineprefix-e2e-wN  the prefix of the end-to-end tests (each test makes it ready and opens
#                            a display of its own),
#   build/testwork/wN        the scratch folders (QUON_TEST_WORK for the programs).
# A test holds its worker by a lock on build/testworkers/wN.lock until it ends. A build folder
# without workers (ctest run by hand after prepare_prefix) runs its tests in build/wineprefix and
# build/wineprefix-e2e.

# test_worker_count BUILD-DIR: the number of workers made ready (nothing when there are none).
test_worker_count() {
    local count
    count="$(cat "$1/testworkers/count" 2>/dev/null)" || return 1
    [[ "$count" =~ ^[1-9][0-9]*$ ]] || return 1
    echo "$count"
}

# take_test_worker BUILD-DIR TEST...: sets TEST_WORKER to the number of a worker no other test
# holds and holds it on the file descriptor TEST_WORKER_FD until the shell ends (a process that may
# outlive the test is started with it closed). The worker that last ran the same test (its command
# line, TEST...) comes first, so that a test repeated (ctest --repeat) runs again in the prefix it
# left. With every worker held (more tests at once than workers) it waits for one of them. Returns
# 1 when the build folder has no workers.
take_test_worker() {
    local dir="$1/testworkers" count i last key
    count="$(test_worker_count "$1")" || return 1
    shift
    key="$(printf '%s\n' "$@" | md5sum | cut -c1-16)"
    last="$(cat "$dir/last-$key" 2>/dev/null)" || last=0
    [[ "$last" =~ ^[0-9]+$ ]] && [ "$last" -lt "$count" ] || last=0
    for ((i = 0; i < count; i++)); do
        exec {TEST_WORKER_FD}>>"$dir/w$(((last + i) % count)).lock" || return 1
        if flock -n "$TEST_WORKER_FD"; then
            TEST_WORKER=$(((last + i) % count))
            echo "$TEST_WORKER" >"$dir/last-$key"
            return 0
        fi
        exec {TEST_WORKER_FD}>&-
    done
    TEST_WORKER=$(($$ % count))
    exec {TEST_WORKER_FD}>>"$dir/w$TEST_WORKER.lock" && flock "$TEST_WORKER_FD" || return 1
    echo "$TEST_WORKER" >"$dir/last-$key"
}
