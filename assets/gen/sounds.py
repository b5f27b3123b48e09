"""Sounds of the game, synthesised with sox: 16-bit PCM mono waves at 22050 Hz."""

import os
import subprocess


def tone(path, effects, rate=22050, level=None):
    """Runs sox with a null input and the given effect chain into a PCM wave; with a level (dB) the
    result is normalised to that peak."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    norm = ["norm", str(level)] if level is not None else []
    subprocess.run(["sox", "-n", "-r", str(rate), "-c", "1", "-b", "16", "-e", "signed-integer", path] + effects
                   + norm, check=True)


def mix(path, parts, rate=22050, level=-3):
    """Several effect chains mixed into one wave (sox -m over temporary parts), normalised."""
    tmp = []
    for i, effects in enumerate(parts):
        p = "%s.part%d.wav" % (path, i)
        tone(p, effects, rate)
        tmp.append(p)
    subprocess.run(["sox", "-m"] + tmp + ["-b", "16", path, "norm", str(level)], check=True)
    for p in tmp:
        os.remove(p)


def concat(path, parts, rate=22050, level=-3):
    """Several effect chains one after another, normalised."""
    tmp = []
    for i, effects in enumerate(parts):
        p = "%s.part%d.wav" % (path, i)
        tone(p, effects, rate)
        tmp.append(p)
    subprocess.run(["sox"] + tmp + ["-b", "16", path, "norm", str(level)], check=True)
    for p in tmp:
        os.remove(p)
