# prefix_processes PREFIX: the pids of the running processes whose WINEPREFIX is PREFIX. A process
# runs while any of its threads does: one whose first thread has ended (state Z) while another still
# runs holds its files and locks, and only its running threads show its environment. A process that
# has ended and waits only to be reaped runs nothing. One grep reads every thread's environment: a
# process started for each one is slow on a busy machine.
prefix_processes() {
    local f pid state seen=" "
    for f in $(grep -lzxF -- "WINEPREFIX=$1" /proc/[0-9]*/task/[0-9]*/environ 2>/dev/null); do
        pid="${f#/proc/}"
        pid="${pid%%/*}"
        [[ "$seen" == *" $pid "* ]] && continue
        state=""
        read -r _ _ state _ 2>/dev/null <"${f%/environ}/stat" || continue
        [ "$state" = Z ] && continue
        seen+="$pid "
        echo "$pid"
    done
    return 0
}
