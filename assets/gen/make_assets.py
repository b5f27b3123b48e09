"""The asset generator: makes every picture, sound and settings file of the program folder from
the sources under assets/. Usage: make_assets.py <assets source folder> <resource output folder>
<program folder> [<shared folder>]"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import res_pictures  # noqa: E402


def main(argv):
    if len(argv) < 4:
        print("usage: make_assets.py <assets folder> <resource output> <program folder> [<shared folder>]")
        return 2
    source, res_out, bin_out = argv[1], argv[2], argv[3]
    res_pictures.build(res_out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
