# prefix_processes PREFIX: the pids of the running processes whose WINEPREFIX is PREFIX (a process
# that has ended and waits only to be reaped, state Z, runs nothing).
prefix_processes() {
    local p state
    for p in /proc/[0-9]*; do
        state=""
        read -r _ _ state _ 2>/dev/null <"$p/stat"
        [ "$state" = Z ] && continue
        if grep -qzxF -- "WINEPREFIX=$1" "$p/environ" 2>/dev/null; then
            echo "${p#/proc/}"
        fi
    done
}
