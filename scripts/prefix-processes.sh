# prefix_processes PREFIX: the pids of the running processes whose WINEPREFIX is PREFIX (a process
# that has ended and waits only to be reaped, state Z, runs nothing). One grep reads every
# process's environment: a process started for each one is slow on a busy machine.
prefix_processes() {
    local f pid state
    for f in $(grep -lzxF -- "WINEPREFIX=$1" /proc/[0-9]*/environ 2>/dev/null); do
        pid="${f#/proc/}"
        pid="${pid%/environ}"
        state=""
        read -r _ _ state _ 2>/dev/null <"/proc/$pid/stat" || continue
        [ "$state" = Z ] || echo "$pid"
    done
    return 0
}
