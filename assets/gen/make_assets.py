"""The asset generator: makes every picture, sound and settings file of the program folder from
the sources under assets/.

Usage: make_assets.py <assets folder> <resource output> <program folder> <shared folder>
  <resource output>  pictures and sounds that Quon_Res.rc and QuonClient.rc include
  <program folder>   build/bin: Quon_bk.bgd with picture\\, Quon.thm with Theme\\, sound.ini with
                     sound\\, the chat pane's files
  <shared folder>    the platform's shared folder: LangRsc.ini, skin\\GameClientSkin.ini, version.ini
"""

import concurrent.futures
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import frame_pictures  # noqa: E402
import game_sounds  # noqa: E402
import res_pictures  # noqa: E402
import scene_pictures  # noqa: E402
import theme_pictures  # noqa: E402

# Text files: source (UTF-8, under data/) -> place; they are written as GBK with CRLF line ends,
# as the program's ANSI functions read them.
PROGRAM_TEXTS = ["Quon_bk.bgd", "Quon.thm", "sound.ini", "QVChatSkin.bak", "Quon.emt"]
SHARED_TEXTS = ["LangRsc.ini", "version.ini", os.path.join("skin", "GameClientSkin.ini")]


def write_gbk(source, target):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "wb") as f:
        f.write(text.replace("\r\n", "\n").replace("\n", "\r\n").encode("gbk"))


def main(argv):
    if len(argv) != 5:
        print(__doc__)
        return 2
    source, res_out, bin_out, share_out = argv[1:5]
    tmp = os.path.join(os.path.dirname(os.path.abspath(res_out)), "tmp")
    shutil.rmtree(tmp, ignore_errors=True)
    theme = os.path.join(bin_out, "Theme")
    # The generated folders are made anew, so that nothing stale stays in them.
    for folder in (theme, os.path.join(bin_out, "picture"), os.path.join(bin_out, "sound")):
        shutil.rmtree(folder, ignore_errors=True)
    jobs = [
        (res_pictures.build, (res_out,)),
        (frame_pictures.build, (os.path.join(bin_out, "picture"), os.path.join(tmp, "frame"))),
        (theme_pictures.build, (theme, os.path.join(tmp, "theme"))),
        (scene_pictures.build, (theme, os.path.join(tmp, "scene"))),
        (game_sounds.build, (os.path.join(bin_out, "sound"),)),
    ]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for future in [pool.submit(f, *args) for f, args in jobs]:
            future.result()
    data = os.path.join(source, "data")
    for name in PROGRAM_TEXTS:
        write_gbk(os.path.join(data, name), os.path.join(bin_out, name))
    # The chat pane's skin starts as a copy of its backup.
    shutil.copyfile(os.path.join(bin_out, "QVChatSkin.bak"), os.path.join(bin_out, "QVChatSkin.ini"))
    for name in SHARED_TEXTS:
        write_gbk(os.path.join(data, "share", name), os.path.join(share_out, name))
    shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
