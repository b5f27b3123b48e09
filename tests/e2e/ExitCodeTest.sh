#!/usr/bin/env bash
# Quon.exe started from the shell as the run script starts it (wine64 Quon.exe.so and the launch
# record): the shell sees the program's exit code. At a port where nobody listens the start fails:
# the box says that the server refused the connection, and once it is answered the code is 1.
source "$(dirname "$0")/e2e-common.sh"

start_display
prepare_e2e_prefix >/dev/null || finish_now

(
    source "$ROOT/scripts/wine-env.sh"
    export WINEPREFIX="$E2E_PREFIX"
    cd "$BUILD_DIR/bin"
    # Port 1 of the loopback: nothing listens there, the connection is refused.
    exec wine64 ./Quon.exe.so 1 player1 玩家1 quon 1 本地牌桌 127.0.0.1 1 local 127.0.0.1 0 - 0
) >"$WORK/quon.out" 2>&1 </dev/null &
quon_pid=$!
check "the box says that the server refused the connection" probe answer "服务器拒绝了连接" 60
end_within 30 "$quon_pid"; rc=$?
check "the shell sees the failed start's exit code 1 (got $rc)" test "$rc" -eq 1
# Without a run script to end them, the prefix's server and services end a few seconds after the
# program (bounded: a program that never ends keeps them, and the check below fails).
(
    source "$ROOT/scripts/wine-env.sh"
    export WINEPREFIX="$E2E_PREFIX"
    timeout -k 5 30 wineserver -w
) >/dev/null 2>&1 </dev/null
check "nothing is left running" nothing_left
finish
