"""Sounds of the game, synthesised with sox: 16-bit PCM mono waves at 22050 Hz."""

import os
import subprocess


def tone(path, effects, rate=22050):
    """Runs sox with a null input and the given effect chain into a PCM wave."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["sox", "-n", "-r", str(rate), "-c", "1", "-b", "16", "-e", "signed-integer", path] + effects,
                   check=True)


def mix(path, parts, rate=22050):
    """Several effect chains mixed into one wave (sox -m over temporary parts)."""
    tmp = []
    for i, effects in enumerate(parts):
        p = "%s.part%d.wav" % (path, i)
        tone(p, effects, rate)
        tmp.append(p)
    subprocess.run(["sox", "-m"] + tmp + ["-b", "16", path, "norm", "-3"], check=True)
    for p in tmp:
        os.remove(p)


def concat(path, parts, rate=22050):
    """Several effect chains one after another."""
    tmp = []
    for i, effects in enumerate(parts):
        p = "%s.part%d.wav" % (path, i)
        tone(p, effects, rate)
        tmp.append(p)
    subprocess.run(["sox"] + tmp + ["-b", "16", path], check=True)
    for p in tmp:
        os.remove(p)
