# Sourced by wine-env.sh: registers the stand-ins for the platform's controls (in-process COM
# servers in the program folder) in the prefix, as the platform's installer would.
# Expects BUILD_DIR and the wine environment to be set.

# class id, file in the program folder, description
STANDIN_CLASSES=(
    "{bd09250b-ae60-4414-9421-9222d9d5db9a}|QVChatEx.dll|Chat control"
    "{26174e2f-0b86-4d78-812b-a8063cbf4333}|QVAvatar.ocx|Avatar control"
    "{11dc869e-8872-401d-be9c-8b139e766743}|QVAdCtrl.ocx|Advert control"
    "{7d1425d4-e2fc-4a52-bda9-b9dcac5ef574}|QVTool.dll|Tool object"
)

# register_standins: writes the class keys of every stand-in that was built.
register_standins() {
    local bin="$BUILD_DIR/bin"
    local reg="$BUILD_DIR/standins.reg"
    local folder
    folder="Z:$(printf '%s' "$bin" | sed 's#/#\\\\#g')"
    {
        printf 'REGEDIT4\n\n'
        local entry clsid file name
        for entry in "${STANDIN_CLASSES[@]}"; do
            IFS='|' read -r clsid file name <<<"$entry"
            [ -f "$bin/$file" ] || continue
            printf '[HKEY_CLASSES_ROOT\\CLSID\\%s]\n@="%s"\n\n' "$clsid" "$name"
            printf '[HKEY_CLASSES_ROOT\\CLSID\\%s\\InprocServer32]\n@="%s\\\\%s"\n"ThreadingModel"="Apartment"\n\n' \
                "$clsid" "$folder" "$file"
            if [ "$file" != QVTool.dll ]; then
                printf '[HKEY_CLASSES_ROOT\\CLSID\\%s\\Control]\n\n' "$clsid"
            fi
        done
    } >"$reg"
    wine64 regedit /S "$(printf 'Z:%s' "$reg" | sed 's#/#\\#g')"
}
