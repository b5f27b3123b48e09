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

# prepare_prefix [null|x11]: creates the prefix once and selects the graphics driver.
prepare_prefix() {
    local driver="${1:-null}"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wine64 wineboot -i >/dev/null 2>&1 || true
        wineserver -w
    fi
    # No crash debugger: a program that faults ends with the fault's code instead of being handed
    # to the debugger, which would end it with code 0 and hide the crash.
    wine64 reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f >/dev/null 2>&1 || true
    if [ "$driver" = null ]; then
        wine64 reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    else
        wine64 reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >/dev/null 2>&1 || true
        # On screen the program's Chinese face (宋体, SimSun) is drawn with WenQuanYi Micro Hei, whose
        # outlines read clearly at 12 pixels (wine draws Zen Hei's outlines at that size with strokes
        # missing).
        local face
        for face in 宋体 SimSun; do
            wine64 reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
        done
    fi
    # The platform's controls: our stand-ins, registered from the program folder.
    register_standins
    # Background processes started before the change (the desktop process) still use the old
    # driver: end them all so the next start picks up the setting.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}

# Keeps one wineserver alive for the prefix while tests run; its output goes to a file so that
# nothing waiting on this script's output is held open by it.
start_wineserver() {
    wineserver -p >"$BUILD_DIR/wineserver.log" 2>&1 </dev/null &
    # Start the desktop process once, before tests run side by side and race to start it.
    wine64 cmd /c exit >/dev/null 2>&1 </dev/null || true
}

stop_wineserver() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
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
    wine64 reg add "$key\\quon" /v Path /d "$(windows_path "$BUILD_DIR/bin")" /f >/dev/null 2>&1
    wine64 reg add "$key\\Share" /v Path /d "$(windows_path "$BUILD_DIR/share")" /f >/dev/null 2>&1
}

# prepare_run_prefix: a prefix in which the program runs on a display as a player has it.
prepare_run_prefix() {
    prepare_prefix x11
    register_game_folders
}
