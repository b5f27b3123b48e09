# Sourced by the scripts: the environment every wine run of this project uses.
# Expects BUILD_DIR to be set.
export PATH="/usr/lib/wine:$PATH"
export WINEPREFIX="$BUILD_DIR/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=zh_CN.UTF-8
export LC_ALL=zh_CN.UTF-8
export WINELOADER=/usr/lib/wine/wine64
source "$(dirname "${BASH_SOURCE[0]}")/standins.sh"
source "$(dirname "${BASH_SOURCE[0]}")/prefix-processes.sh"

# prefix_step WHAT COMMAND...: one step of making the prefix ready, its output kept in the prefix's
# set-up log. Each step can be repeated: one that fails is tried once more after the prefix's
# processes have ended; one that fails again says which step it was and returns its code.
prefix_step() {
    local what="$1" rc=0
    shift
    "$@" >>"$WINEPREFIX.setup.log" 2>&1 </dev/null && return 0
    echo "prefix: $what failed once, tried again" >>"$WINEPREFIX.setup.log"
    stop_wineserver
    "$@" >>"$WINEPREFIX.setup.log" 2>&1 </dev/null || rc=$?
    [ "$rc" -eq 0 ] || echo "prefix: $what failed (code $rc), see $WINEPREFIX.setup.log" >&2
    return "$rc"
}

# prepare_prefix [null|x11] [STEP]: creates the prefix once, selects the graphics driver and
# registers the stand-ins, then runs the function STEP when one is named (a further setting of the
# prefix). Returns non-zero, having said which step failed, when the prefix could not be made ready.
# Nothing of the prefix is left running.
prepare_prefix() {
    local rc=0
    mkdir -p "$WINEPREFIX" && : >"$WINEPREFIX.setup.log" || { echo "prefix: cannot make $WINEPREFIX" >&2; return 1; }
    # A prefix is made whole or made again: one whose making was cut short (the run stopped while
    # the system was being installed) has its registry but lacks programs (reg.exe), and every
    # later step in it fails.
    if [ ! -f "$WINEPREFIX/.made" ]; then
        stop_wineserver
        rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX" || { echo "prefix: cannot make $WINEPREFIX" >&2; return 1; }
        wine64 wineboot -i >>"$WINEPREFIX.setup.log" 2>&1 </dev/null || true
        prefix_step "waiting for the new prefix's server" wineserver -w || return
        [ -f "$WINEPREFIX/drive_c/windows/system32/reg.exe" ] \
            || { echo "prefix: making $WINEPREFIX failed, see $WINEPREFIX.setup.log" >&2; return 1; }
        : >"$WINEPREFIX/.made"
    fi
    # One server for all the steps: each step's process would otherwise start the prefix's server
    # and its services, and the next step's could start while they are going away. (The server
    # goes into the background once it listens.)
    wineserver -p >>"$WINEPREFIX.setup.log" 2>&1 </dev/null || true
    prefix_settings "${1:-null}" || rc=$?
    if [ "$rc" -eq 0 ] && [ -n "${2:-}" ]; then "$2" || rc=$?; fi
    # Background processes started before the change (the desktop process) still use the old
    # driver: end them all so the next start picks up the setting.
    stop_wineserver
    return "$rc"
}

# prefix_settings null|x11: the settings every prefix of the project has.
prefix_settings() {
    # No crash debugger: a program that faults ends with the fault's code instead of being handed
    # to the debugger, which would end it with code 0 and hide the crash. (Deleting a value that is
    # not there fails: that is the state wanted.)
    wine64 reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f \
        >>"$WINEPREFIX.setup.log" 2>&1 </dev/null || true
    if [ "$1" = null ]; then
        prefix_step "selecting the null graphics driver" \
            wine64 reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f || return
    else
        wine64 reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >>"$WINEPREFIX.setup.log" 2>&1 </dev/null || true
        # On screen the program's Chinese face (宋体, SimSun) is drawn with WenQuanYi Micro Hei, whose
        # outlines read clearly at 12 pixels (wine draws Zen Hei's outlines at that size with strokes
        # missing).
        local face
        for face in 宋体 SimSun; do
            prefix_step "replacing the face $face" \
                wine64 reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d 'WenQuanYi Micro Hei' /f || return
        done
    fi
    # The platform's controls: our stand-ins, registered from the program folder.
    prefix_step "registering the stand-ins" register_standins
}

# Keeps one wineserver alive for the prefix while tests run; its output goes to a file (one per
# prefix) so that nothing waiting on this script's output is held open by it.
start_wineserver() {
    wineserver -p >"$WINEPREFIX.server.log" 2>&1 </dev/null &
    # Start the desktop process once, before tests run side by side and race to start it.
    wine64 cmd /c exit >/dev/null 2>&1 </dev/null || true
}

stop_wineserver() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}

# own_documents_folder: the prefix's documents folder made a folder inside the prefix in place of
# wine's link to the home folder: what tests write there leaves the user's files alone, and no
# two prefixes share it.
own_documents_folder() {
    local docs
    for docs in "$WINEPREFIX"/drive_c/users/*/Documents; do
        [ "$(basename "$(dirname "$docs")")" = Public ] && continue
        if [ -L "$docs" ]; then rm -f "$docs" && mkdir -p "$docs" || return; fi
    done
}

# windows_path PATH: the Windows form of a Unix path (Z:\...).
windows_path() {
    printf 'Z:%s' "$1" | sed 's#/#\\#g'
}

# register_game_folders: the registry values the platform's installer writes for the game: the
# game's folder (the program folder) and the platform's shared folder (build/share).
register_game_folders() {
    mkdir -p "$BUILD_DIR/share"
    local key='HKCU\Software\Quillavent\Game'
    prefix_step "registering the game's folder" \
        wine64 reg add "$key\\quon" /v Path /d "$(windows_path "$BUILD_DIR/bin")" /f || return
    prefix_step "registering the shared folder" \
        wine64 reg add "$key\\Share" /v Path /d "$(windows_path "$BUILD_DIR/share")" /f
}

# prepare_run_prefix: a prefix in which the program runs on a display as a player has it.
prepare_run_prefix() {
    prepare_prefix x11 run_prefix_settings
}

# window_manager_runs: true when a window manager runs on $DISPLAY. A manager of any age holds the
# root window's redirection of its children's placement (only one client can): asking for it fails
# then. Asked through the X library the wine's X11 driver uses.
window_manager_runs() {
    python3 - <<'PYTHON' 2>/dev/null
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit(1)
refused = []
on_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: refused.append(1) or 0)
x11.XSetErrorHandler(on_error)
SUBSTRUCTURE_REDIRECT = 1 << 20
x11.XSelectInput(display, x11.XDefaultRootWindow(display), SUBSTRUCTURE_REDIRECT)
x11.XSync(display, 0)
x11.XCloseDisplay(display)
sys.exit(0 if refused else 1)
PYTHON
}

run_prefix_settings() {
    register_game_folders || return
    # On a display without a window manager the X11 driver is told to manage no window: hiding or
    # destroying a window that it hands to a manager otherwise waits up to 2 s for the manager's
    # word. With a manager the driver's default stands.
    if window_manager_runs; then
        wine64 reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >>"$WINEPREFIX.setup.log" 2>&1 </dev/null || true
    else
        prefix_step "managing no window on a display without a window manager" \
            wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
    fi
}
