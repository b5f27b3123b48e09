"""The table's sounds (sound\\ of the program folder), each synthesised with sox."""

import os

from sounds import concat, mix, tone

SNAP = ["highpass", "1200", "fade", "q", "0.002"]


def build(folder):
    os.makedirs(folder, exist_ok=True)

    def p(name):
        return os.path.join(folder, name)

    # 9 play: the snap of a card on wood, two takes.
    tone(p("play1.wav"), ["synth", "0.07", "whitenoise"] + SNAP + ["0.07", "0.065", "lowpass", "6000", "vol", "0.7"], level=-3)
    tone(p("play2.wav"), ["synth", "0.08", "pinknoise"] + SNAP + ["0.08", "0.075", "vol", "0.8"], level=-3)
    # 2 dealing: a short flick.
    tone(p("deal.wav"), ["synth", "0.035", "brownnoise", "highpass", "900", "fade", "q", "0.001", "0.035", "0.03",
                         "vol", "0.9"], level=-4)
    # 8 bottom cards: a soft shuffle.
    tone(p("bottom.wav"), ["synth", "0.35", "pinknoise", "highpass", "700", "lowpass", "5000", "tremolo", "28", "80",
                           "fade", "q", "0.02", "0.35", "0.15", "vol", "0.6"], level=-5)
    # 1 ready: two rising chimes.
    concat(p("ready.wav"), [["synth", "0.12", "pluck", "C5", "fade", "q", "0.005", "0.12", "0.08"],
                            ["synth", "0.25", "pluck", "G5", "fade", "q", "0.005", "0.25", "0.2"]])
    # 3 clock warning: tick-tock.
    concat(p("tick.wav"), [["synth", "0.025", "square", "1400", "vol", "0.3"], ["synth", "0.18", "sine", "0", "vol", "0"],
                           ["synth", "0.025", "square", "1000", "vol", "0.3"]])
    # 4 colour shown: a small gong.
    mix(p("show.wav"), [["synth", "1.0", "pluck", "G3", "fade", "q", "0.005", "1.0", "0.8"],
                        ["synth", "1.0", "sine", "294", "fade", "q", "0.01", "1.0", "0.9", "vol", "0.3"]])
    # 5 colour button enabled: a light ding.
    tone(p("ding.wav"), ["synth", "0.3", "pluck", "E6", "fade", "q", "0.002", "0.3", "0.25"], level=-4)
    # 6 pay and 7 pay back: coins.
    concat(p("pay.wav"), [["synth", "0.05", "sine", "2600", "fade", "q", "0.001", "0.05", "0.04"],
                          ["synth", "0.05", "sine", "3100", "fade", "q", "0.001", "0.05", "0.04"],
                          ["synth", "0.12", "sine", "2800", "fade", "q", "0.001", "0.12", "0.1"]])
    concat(p("payback.wav"), [["synth", "0.05", "sine", "3100", "fade", "q", "0.001", "0.05", "0.04"],
                              ["synth", "0.12", "sine", "2400", "fade", "q", "0.001", "0.12", "0.1"]])
    # 10 invalid play: a low buzz.
    tone(p("invalid.wav"), ["synth", "0.22", "square", "140", "lowpass", "900", "fade", "q", "0.01", "0.22", "0.08",
                            "vol", "0.5"], level=-4)
    # 14 won: a rising arpeggio; 13 lost: a falling one.
    concat(p("win.wav"), [["synth", "0.12", "pluck", n, "fade", "q", "0.003", "0.12", "0.06"] for n in
                          ("C5", "E5", "G5")] + [["synth", "0.5", "pluck", "C6", "fade", "q", "0.003", "0.5", "0.4"]])
    concat(p("lose.wav"), [["synth", "0.16", "pluck", n, "fade", "q", "0.003", "0.16", "0.08"] for n in
                           ("G4", "Eb4", "C4")] + [["synth", "0.5", "pluck", "G3", "fade", "q", "0.003", "0.5", "0.4"]])
    # 15 pick: a short knock.
    tone(p("pick.wav"), ["synth", "0.09", "pluck", "A4", "lowpass", "2500", "fade", "q", "0.002", "0.09", "0.07"], level=-4)
    # 16-18 ambient: a bird, wind chimes, a distant firecracker.
    tone(p("bird.wav"), ["synth", "0.5", "sine", "2500-4200", "tremolo", "18", "90", "fade", "q", "0.02", "0.5", "0.2",
                         "vol", "0.4"], level=-10)
    mix(p("chime.wav"), [["synth", "1.2", "pluck", "A5", "fade", "q", "0.002", "1.2", "1.0"],
                         ["synth", "1.2", "pluck", "E6", "fade", "q", "0.002", "1.2", "1.1", "vol", "0.6"]], level=-10)
    tone(p("cracker.wav"), ["synth", "0.25", "brownnoise", "lowpass", "1800", "fade", "q", "0.001", "0.25", "0.22",
                            "vol", "0.7"], level=-10)
