#!/usr/bin/env bash
# The window's resident memory at rest, game after game: the player plays with the mouse at a quick
# table (the whole-game test's table: its seats move at once, no pauses) and the memory of Quon.exe
# is read from /proc a few seconds after each result, before Start, after the listed games.
#
#   scripts/restmemory.sh [GAMES...]     default: 1 2 5 10 20 40
#
# Runs the built e2e_whole_game in an end-to-end prefix on a display of its own; prints one line per
# measured game and the load of the machine at the start and the end. With QUON_REST_MAPS=FOLDER the
# process's /proc smaps at each measure is kept there (smaps-N.txt).
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export QUON_PROBE="$BUILD_DIR/testbin/QuonProbe.exe.so"
export QUON_REST_GAMES="${*:-1 2 5 10 20 40}"
[ -e "$BUILD_DIR/testbin/e2e_whole_game.exe.so" ] || { echo "restmemory: build e2e_whole_game first" >&2; exit 2; }
echo "restmemory: load at start $(cut -d' ' -f1-3 /proc/loadavg)"
QUON_E2E_LIMIT=7200 bash "$ROOT/tests/e2e/WholeGameTest.sh" --gtest_also_run_disabled_tests \
    --gtest_filter='*ResidentMemoryAtRestGameAfterGame*' | grep --line-buffered -E '^(rest after|ok:|FAILED|\[  FAILED|.*Failure)'
rc=${PIPESTATUS[0]}
echo "restmemory: load at end $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$rc"
