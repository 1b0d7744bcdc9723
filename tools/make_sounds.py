#!/usr/bin/env python3
"""Synthesises the game's sound effects, jingles, loops and music.

Standard library, sox and opusenc. Every sound has its own fixed seed, so running
this again gives byte-identical files. Output: mono Ogg (Vorbis at 22050 Hz for the
music, Opus for the effects).

    python3 tools/make_sounds.py [content_dir]      (writes content_dir/audio; default: content)
"""
import math
import os
import random
import struct
import subprocess
import sys
import wave
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loudness  # noqa: E402

SR = 22050
TAU = 2.0 * math.pi


# ---------------------------------------------------------------- building blocks

def silence(sec):
    return [0.0] * int(sec * SR)


def mix_into(dst, src, at=0, gain=1.0, wrap=False):
    """Adds src into dst starting at sample `at`; wrap makes tails come round
    to the start, which is how loops stay seamless."""
    n = len(dst)
    for i, v in enumerate(src):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain
    return dst


def env_exp(n, decay):
    """Exponential decay; `decay` is the time in seconds to fall to 1/e."""
    k = 1.0 / (decay * SR)
    return [math.exp(-i * k) for i in range(n)]


def tone(freq, sec, decay=None, wave_kind="sine", attack=0.004, vib=0.0, vib_rate=5.0):
    """One note. freq may be a function of time (for sweeps)."""
    n = int(sec * SR)
    out = [0.0] * n
    ph = 0.0
    att = max(1, int(attack * SR))
    for i in range(n):
        t = i / SR
        f = freq(t) if callable(freq) else freq
        if vib:
            f *= 1.0 + vib * math.sin(TAU * vib_rate * t)
        ph += f / SR
        p = ph % 1.0
        if wave_kind == "sine":
            v = math.sin(TAU * p)
        elif wave_kind == "tri":
            v = 4.0 * abs(p - 0.5) - 1.0
        elif wave_kind == "square":  # softened: a few odd harmonics only
            x = TAU * p
            v = (math.sin(x) + math.sin(3 * x) / 3 + math.sin(5 * x) / 5) * 0.8
        elif wave_kind == "marimba":
            x = TAU * p
            v = math.sin(x) + 0.25 * math.sin(4 * x) * math.exp(-t * 30)
        else:
            raise ValueError(wave_kind)
        a = min(1.0, i / att)
        if decay:
            a *= math.exp(-t / decay)
        out[i] = v * a
    return out


def bell(freq, sec, decay=0.5):
    """Inharmonic partials give a glockenspiel-like ding."""
    out = [0.0] * int(sec * SR)
    for ratio, amp, dk in ((1.0, 1.0, 1.0), (2.76, 0.45, 0.5), (5.4, 0.25, 0.3), (8.93, 0.12, 0.2)):
        mix_into(out, tone(freq * ratio, sec, decay * dk, attack=0.001), gain=amp)
    return out


def noise(sec, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(sec * SR))]


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be a function of the sample index."""
    y = [0.0] * len(x)
    s = 0.0
    for i, v in enumerate(x):
        c = cutoff(i) if callable(cutoff) else cutoff
        a = 1.0 - math.exp(-TAU * c / SR)
        s += a * (v - s)
        y[i] = s
    return y


def lowpass_loop(x, cutoff):
    """Low-pass for a loop: the filter runs over the loop twice and keeps the
    second pass, so its state at the start equals its state at the end."""
    n = len(x)
    return lowpass(x + x, cutoff)[n:]


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, lo, hi):
    return lowpass(highpass(x, lo), hi)


def shape(x, points):
    """Piecewise-linear amplitude envelope over (time, level) points."""
    out = [0.0] * len(x)
    pts = sorted(points)
    k = 0
    for i, v in enumerate(x):
        t = i / SR
        while k + 1 < len(pts) - 1 and t > pts[k + 1][0]:
            k += 1
        (t0, a0), (t1, a1) = pts[k], pts[min(k + 1, len(pts) - 1)]
        if t <= t0:
            a = a0
        elif t >= t1:
            a = a1
        else:
            a = a0 + (a1 - a0) * (t - t0) / (t1 - t0)
        out[i] = v * a
    return out


def mul(x, e):
    return [a * b for a, b in zip(x, e)]


def fade(x, fin=0.003, fout=0.02):
    n = len(x)
    a, b = max(1, int(fin * SR)), max(1, int(fout * SR))
    y = list(x)
    for i in range(min(a, n)):
        y[i] *= i / a
    for i in range(min(b, n)):
        y[n - 1 - i] *= i / b
    return y


def normalise(x, peak):
    m = max(1e-9, max(abs(v) for v in x))
    return [v * peak / m for v in x]


def loop_crossfade(x, length_sec):
    """Takes a render longer than the loop and folds its tail over the head
    with an equal-power crossfade, so the end runs straight into the start."""
    n = int(length_sec * SR)
    c = len(x) - n
    assert c > 0, "render must be longer than the loop"
    y = x[:n]
    for i in range(c):
        g = i / c
        y[i] = x[i] * math.sqrt(g) + x[n + i] * math.sqrt(1.0 - g)
    return y


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def write(path, x, music=False):
    """Writes content_dir/audio/<name>.ogg through a WAV beside it: the two music
    loops as Ogg Vorbis (decoded at the mixer's own rate, seamless), the short
    effects as Ogg Opus at 24 kb/s (whose headers are tiny next to Vorbis's).
    Every clip is brought to the loudness of its class (tools/loudness.py).
    sox's seeded dither (-R) and a fixed stream number keep every file the same
    byte for byte."""
    wav = path[: -len(".ogg")] + ".wav"
    name = os.path.basename(path)[: -len(".ogg")]

    def encode(src, out):
        if music:
            subprocess.run(["sox", "-R", src, "-C", "0", out], check=True)
        else:
            serial = zlib.crc32(os.path.basename(out).encode()) & 0x7FFFFFFF
            subprocess.run(["opusenc", "--quiet", "--bitrate", "24", "--serial", str(serial), src, out], check=True)

    loudness.fit_encoded(x, SR, loudness.clip_class(name), wav, path, encode)
    os.remove(wav)


def one_shot(x, peak=0.89, fout=0.02):
    return fade(normalise(x, peak), 0.003, fout)


# ---------------------------------------------------------------- button sounds

def btn_pop():  # pick-up: rising bloop
    return one_shot(tone(lambda t: 260 + 900 * t / 0.12, 0.14, decay=0.05))


def btn_pluck():  # pick-up: bright blip
    x = tone(lambda t: 620 + 600 * min(1, t / 0.04), 0.12, decay=0.04, wave_kind="tri")
    return one_shot(x)


def btn_bubble():
    x = tone(lambda t: 400 + 1400 * (t / 0.18) ** 2, 0.18, decay=0.06, vib=0.04, vib_rate=30)
    return one_shot(x)


def btn_boop():
    x = tone(lambda t: 520 - 180 * min(1, t / 0.1), 0.18, decay=0.07, wave_kind="tri")
    return one_shot(x)


def btn_tick():
    rng = random.Random(104)
    x = mul(highpass(noise(0.04, rng), 2500), env_exp(int(0.04 * SR), 0.006))
    mix_into(x, tone(1800, 0.04, decay=0.01), gain=0.6)
    return one_shot(x, fout=0.005)


def btn_whoosh():
    rng = random.Random(105)
    n = noise(0.35, rng)
    x = lowpass(n, lambda i: 300 + 2500 * math.sin(math.pi * i / (0.35 * SR)))
    x = shape(x, [(0, 0), (0.15, 1), (0.35, 0)])
    return one_shot(x, peak=0.7)


def btn_squeak():
    x = tone(lambda t: 900 + 500 * math.sin(TAU * t / 0.2), 0.2, decay=0.09, wave_kind="square")
    return one_shot(lowpass(x, 3000), peak=0.75)


def btn_ratchet():  # handle turned: a few quick clicks
    rng = random.Random(107)
    x = silence(0.32)
    for k in range(5):
        c = mul(bandpass(noise(0.03, rng), 1200, 5000), env_exp(int(0.03 * SR), 0.005))
        mix_into(x, c, at=int(k * 0.06 * SR), gain=1.0 - k * 0.1)
        mix_into(x, tone(700 + 60 * k, 0.03, decay=0.008), at=int(k * 0.06 * SR), gain=0.4)
    return one_shot(x, fout=0.01)


# ---------------------------------------------------------------- effects

def fx_boing():
    x = tone(lambda t: 180 + 260 * t + 90 * math.sin(TAU * 9 * t) * math.exp(-3 * t),
             0.6, decay=0.3, wave_kind="tri")
    return one_shot(lowpass(x, 2500))


def fx_splash():
    rng = random.Random(201)
    x = lowpass(noise(0.7, rng), lambda i: 4000 * math.exp(-i / (0.15 * SR)) + 400)
    x = shape(x, [(0, 0), (0.01, 1), (0.7, 0)])
    x = mul(x, env_exp(len(x), 0.18))
    for k in range(7):
        f = rng.uniform(700, 1600)
        mix_into(x, tone(lambda t, f=f: f + 1500 * t, 0.06, decay=0.02),
                 at=int(rng.uniform(0.05, 0.45) * SR), gain=0.25)
    return one_shot(x)


def fx_drop():  # something lands in place
    rng = random.Random(202)
    x = tone(lambda t: 60 + 160 * math.exp(-t * 25), 0.3, decay=0.08)
    c = mul(lowpass(noise(0.3, rng), 1500), env_exp(int(0.3 * SR), 0.015))
    mix_into(x, c, gain=0.5)
    return one_shot(x)


def fx_ding():
    return one_shot(bell(midi(88), 1.0, 0.45), fout=0.05)


def fx_snap():  # part accepted: click and a little rising chirp
    rng = random.Random(208)
    x = silence(0.3)
    mix_into(x, mul(bandpass(noise(0.02, rng), 800, 6000), env_exp(int(0.02 * SR), 0.004)))
    mix_into(x, tone(lambda t: 700 + 1400 * t / 0.2, 0.2, decay=0.07), at=int(0.03 * SR), gain=0.7)
    return one_shot(x)


def fx_pop():
    rng = random.Random(209)
    x = tone(lambda t: 900 * math.exp(-t * 20) + 200, 0.12, decay=0.03)
    mix_into(x, mul(noise(0.01, rng), env_exp(int(0.01 * SR), 0.002)), gain=0.5)
    return one_shot(x, fout=0.01)


def fx_big_whoosh():
    rng = random.Random(210)
    x = lowpass(noise(0.6, rng), lambda i: 200 + 1800 * math.sin(math.pi * i / (0.6 * SR)) ** 2)
    return one_shot(shape(x, [(0, 0), (0.3, 1), (0.6, 0)]), peak=0.75)


def fx_clunk():  # box tipped into the grinder
    rng = random.Random(211)
    x = silence(0.5)
    for at, f in ((0.0, 150), (0.12, 110)):
        t = tone(lambda t, f=f: f * (1 + 0.3 * math.exp(-t * 40)), 0.3, decay=0.07, wave_kind="tri")
        mix_into(t, mul(bandpass(noise(0.3, rng), 300, 3000), env_exp(int(0.3 * SR), 0.02)), gain=0.6)
        mix_into(x, t, at=int(at * SR), gain=1.0 if at == 0 else 0.7)
    return one_shot(x)


# ---------------------------------------------------------------- loops

def loop_truck():  # engine: 1 s, 30 Hz firing divides the loop exactly
    rng = random.Random(303)
    L = 1.0
    x = [0.0] * int(L * SR)
    for i in range(len(x)):
        t = i / SR
        p = (30 * t) % 1.0
        pulse = math.exp(-p * 6)
        x[i] = pulse * (0.6 + 0.4 * math.sin(TAU * 2 * t)) + 0.3 * math.sin(TAU * 60 * t)
    rumble = loop_crossfade(lowpass(noise(L + 0.2, rng), 250), L)
    mix_into(x, rumble, gain=1.5)
    return normalise(lowpass_loop(x, 900), 0.7)


def loop_spray():  # hiss with a slow flutter (2 cycles in 2 s)
    rng = random.Random(304)
    L = 2.0
    n = bandpass(noise(L + 0.25, rng), 1500, 7000)
    x = loop_crossfade(n, L)
    x = [v * (0.8 + 0.2 * math.sin(TAU * i / SR)) for i, v in enumerate(x)]
    return normalise(x, 0.55)


def loop_fire():
    rng = random.Random(305)
    L = 3.0
    x = lowpass(noise(L + 0.3, rng), 300)
    x = normalise(x, 0.5)
    for _ in range(45):
        at = int(rng.uniform(0, L + 0.2) * SR)
        c = mul(bandpass(noise(0.02, rng), 1000, 6000), env_exp(int(0.02 * SR), 0.003))
        mix_into(x, c, at=at, gain=rng.uniform(0.3, 1.0))
    return normalise(loop_crossfade(x, L), 0.7)


def loop_machine():  # hum at 110 Hz with a 2 Hz wobble, 2 s
    rng = random.Random(306)
    L = 2.0
    n = int(L * SR)
    x = [0.0] * n
    for i in range(n):
        t = i / SR
        w = 0.75 + 0.25 * math.sin(TAU * 2 * t)
        x[i] = w * (math.sin(TAU * 110 * t) + 0.5 * math.sin(TAU * 220 * t)
                    + 0.25 * math.sin(TAU * 330 * t) + 0.12 * math.sin(TAU * 550 * t))
    grind = loop_crossfade(bandpass(noise(L + 0.2, rng), 400, 2000), L)
    mix_into(x, grind, gain=0.6)
    return normalise(x, 0.65)


def loop_pour_liquid():  # thick liquid stream with glugs, 3 s
    rng = random.Random(312)
    L = 3.0
    x = lowpass(noise(L + 0.3, rng), lambda i: 700 + 300 * math.sin(TAU * 1.3 * i / SR))
    x = normalise(x, 0.6)
    for _ in range(14):
        f = rng.uniform(180, 320)
        g = tone(lambda t, f=f: f * (1 + 2 * t), 0.08, decay=0.03)
        mix_into(x, g, at=int(rng.uniform(0, L + 0.2) * SR), gain=0.5)
    return normalise(loop_crossfade(x, L), 0.65)


def loop_belt():  # conveyor: clack four times a second over a rumble, 2 s
    rng = random.Random(313)
    L = 2.0
    rum = loop_crossfade(lowpass(noise(L + 0.2, rng), 200), L)
    x = normalise(rum, 0.5)
    for k in range(8):
        c = mul(bandpass(noise(0.05, rng), 500, 3000), env_exp(int(0.05 * SR), 0.01))
        mix_into(c, tone(320, 0.05, decay=0.01, wave_kind="tri"), gain=0.5)
        mix_into(x, c, at=int(k * 0.25 * SR), gain=0.9, wrap=True)
    return normalise(x, 0.65)


def loop_pour_grains():  # plastic bits sliding out of a box, 2 s
    rng = random.Random(314)
    L = 2.0
    x = [0.0] * int(L * SR)
    for _ in range(260):
        c = mul(bandpass(noise(0.012, rng), 1500, 6000), env_exp(int(0.012 * SR), 0.002))
        mix_into(x, c, at=int(rng.uniform(0, L) * SR), gain=rng.uniform(0.2, 1.0), wrap=True)
    bed = loop_crossfade(bandpass(noise(L + 0.2, rng), 800, 4000), L)
    mix_into(x, bed, gain=0.25)
    return normalise(x, 0.6)


def loop_water():  # running water with bubbles, 3 s
    rng = random.Random(315)
    L = 3.0
    x = bandpass(noise(L + 0.3, rng), 300, 2500)
    x = normalise(x, 0.4)
    for _ in range(40):
        f = rng.uniform(500, 1400)
        b = tone(lambda t, f=f: f * (1 + 3 * t), 0.05, decay=0.015)
        mix_into(x, b, at=int(rng.uniform(0, L + 0.2) * SR), gain=rng.uniform(0.2, 0.5))
    return normalise(loop_crossfade(x, L), 0.65)


def fx_try_again():  # let go away from its place: two soft falling notes, no buzz
    x = silence(0.55)
    for at, m in ((0.0, 67), (0.16, 62)):
        n = tone(lambda t, m=m: midi(m) * (1 - 0.03 * min(1, t / 0.25)), 0.36, decay=0.12, wave_kind="marimba")
        mix_into(x, n, at=int(at * SR), gain=0.5)
    return one_shot(lowpass(x, 2500), peak=0.55, fout=0.06)


# ---------------------------------------------------------------- farm animals and rubbing

def buzz(freq, sec, harmonics=10, vib=0.0, vib_rate=6.0):
    """A voice-like tone: a harmonic series falling off as 1/k, for a throat to
    shape with band-pass filters. freq may be a function of time."""
    n = int(sec * SR)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        t = i / SR
        f = freq(t) if callable(freq) else freq
        if vib:
            f *= 1.0 + vib * math.sin(TAU * vib_rate * t)
        ph += f / SR
        x = TAU * (ph % 1.0)
        out[i] = sum(math.sin(k * x) / k for k in range(1, harmonics + 1) if k * f < SR / 2)
    return out


def animal_chicken():  # three quick clucks, the last one higher
    x = silence(0.62)
    for k, (at, f) in enumerate(((0.0, 560), (0.15, 600), (0.32, 760))):
        c = buzz(lambda t, f=f: f * (1.25 - 2.5 * t), 0.11 + 0.05 * (k == 2), harmonics=8)
        c = shape(bandpass(c, 700, 2600), [(0, 0), (0.008, 1), (0.06, 0.7), (0.16, 0)])
        mix_into(x, c, at=int(at * SR))
    return one_shot(x, fout=0.03)


def animal_sheep():  # a bleat: a nasal tone with a fast flutter
    x = buzz(lambda t: 330 - 40 * t, 0.75, harmonics=12)
    x = [v * (0.65 + 0.35 * math.sin(TAU * 24 * i / SR)) for i, v in enumerate(x)]
    x = bandpass(x, 500, 2800)
    return one_shot(shape(x, [(0, 0), (0.05, 1), (0.5, 0.8), (0.75, 0)]), fout=0.05)


def animal_pig():  # two snorty grunts
    rng = random.Random(503)
    x = silence(0.55)
    for at, f in ((0.0, 120), (0.24, 105)):
        g = buzz(lambda t, f=f: f * (1 + 0.4 * t), 0.2, harmonics=16)
        mix_into(g, noise(0.2, rng), gain=0.35)
        g = shape(bandpass(g, 250, 1400), [(0, 0), (0.015, 1), (0.12, 0.6), (0.2, 0)])
        mix_into(x, g, at=int(at * SR))
    return one_shot(x, fout=0.03)


def animal_duck():  # two quacks
    x = silence(0.5)
    for at in (0.0, 0.22):
        q = buzz(lambda t: 260 * (1.1 - 0.8 * t), 0.17, harmonics=14)
        q = shape(bandpass(q, 900, 2400), [(0, 0), (0.01, 1), (0.1, 0.8), (0.17, 0)])
        mix_into(x, q, at=int(at * SR))
    return one_shot(x, fout=0.03)


def animal_pony():  # a whinny: high, shaking, falling
    x = buzz(lambda t: 820 - 420 * t, 1.0, harmonics=6, vib=0.06, vib_rate=11)
    x = bandpass(x, 500, 3200)
    return one_shot(shape(x, [(0, 0), (0.06, 1), (0.6, 0.7), (1.0, 0)]), fout=0.08)


def fx_rub():  # the sponge on the car: a soft short swish, no bite
    rng = random.Random(520)
    x = lowpass(bandpass(noise(0.3, rng), 400, 1600), 1600)  # twice low-passed: no hiss
    return one_shot(shape(x, [(0, 0), (0.1, 1), (0.3, 0)]), fout=0.04)


# ---------------------------------------------------------------- jingles

def jingle(notes, step, peak=0.85, kind="marimba", decay=0.25, tail=0.4, sparkle=True):
    """notes: list of (start step, midi note or list of notes)."""
    end = max(s for s, _ in notes) * step + tail + 0.3
    x = silence(end)
    for s, ns in notes:
        for m in (ns if isinstance(ns, list) else [ns]):
            mix_into(x, tone(midi(m), decay * 4, decay=decay, wave_kind=kind), at=int(s * step * SR), gain=0.5)
    if sparkle:
        last = max(s for s, _ in notes) * step
        mix_into(x, bell(midi(96), 0.6, 0.3), at=int(last * SR), gain=0.15)
    return one_shot(x, peak, fout=0.08)


TASKS = [
    # 0: soft, gentle "all done" resolve
    lambda: jingle([(0, 67), (1, 64), (2, [60, 64, 67])], 0.16, peak=0.6, kind="sine", decay=0.3, sparkle=False),
    lambda: jingle([(0, 72), (1, 76), (2, 79), (3, 84)], 0.09),
    lambda: jingle([(0, 67), (1, 72), (2, 76), (3, [72, 76, 79])], 0.1),
    lambda: jingle([(0, 74), (1, 79), (2, 83), (3, 86), (4, [79, 83, 86])], 0.08),
    lambda: jingle([(0, 72), (1, 74), (2, 76), (3, 79), (4, 81), (5, [76, 84])], 0.07, kind="tri", decay=0.15),
    lambda: jingle([(0, 79), (1, 76), (2, 79), (3, 84), (5, [76, 79, 84])], 0.09),
    lambda: jingle([(0, 65), (1, 69), (2, 72), (3, 77), (4, [69, 72, 77])], 0.1, kind="square", decay=0.12),
    lambda: jingle([(0, 84), (1, 79), (2, 84), (3, 88), (4, 91)], 0.07, decay=0.18),
    lambda: jingle([(0, 72), (0.5, 76), (1, 79), (2, 79), (3, [72, 76, 84])], 0.12, kind="tri", decay=0.2),
]


# ---------------------------------------------------------------- music

def music_menu():
    """An 8-bar cheerful tune at 150 bpm (12.8 s). Every note's tail wraps to
    the start, so the loop point cannot be heard."""
    beat = 0.4
    bars = 8
    L = bars * 4 * beat
    x = [0.0] * int(L * SR)
    chords = [[48, 52, 55], [43, 47, 50], [45, 48, 52], [41, 45, 48],
              [48, 52, 55], [41, 45, 48], [43, 47, 50], [48, 52, 55]]
    scale = [60, 62, 64, 67, 69, 72, 74, 76]
    rng = random.Random(401)
    for b, ch in enumerate(chords):
        t0 = b * 4 * beat
        root = ch[0]
        for k in range(4):  # bass: root and fifth
            m = root - 12 if k % 2 == 0 else root - 5
            mix_into(x, tone(midi(m), 0.5, decay=0.2, wave_kind="tri"), at=int((t0 + k * beat) * SR),
                     gain=0.35, wrap=True)
        for k in (1, 3):  # soft off-beat chord
            for m in ch:
                mix_into(x, tone(midi(m + 12), 0.4, decay=0.12), at=int((t0 + k * beat) * SR),
                         gain=0.08, wrap=True)
        # melody: chord tones on strong beats, scale steps between
        chord_pcs = {m % 12 for m in ch}
        idx = 4
        for k in range(8):
            if k % 2 == 0:
                cands = [i for i, m in enumerate(scale) if m % 12 in chord_pcs]
                idx = min(cands, key=lambda i: abs(i - idx) + rng.random())
            else:
                idx = max(0, min(len(scale) - 1, idx + rng.choice((-1, 1))))
            if k == 7 and b % 2 == 1:
                continue  # breathe at the end of each phrase
            mix_into(x, tone(midi(scale[idx]), 0.6, decay=0.18, wave_kind="marimba"),
                     at=int((t0 + k * beat / 2) * SR), gain=0.3, wrap=True)
        for k in range(8):  # shaker
            hit = mul(highpass(noise(0.05, rng), 5000), env_exp(int(0.05 * SR), 0.01))
            mix_into(x, hit, at=int((t0 + k * beat / 2 + beat / 4) * SR), gain=0.05, wrap=True)
    return normalise(x, 0.7)


def scene_ambient():
    """A 9.6 s soft pad with a few far-off chimes; tails wrap for a clean loop."""
    L = 9.6
    x = [0.0] * int(L * SR)
    rng = random.Random(402)
    pads = [[60, 64, 67, 71], [57, 60, 64, 67], [53, 57, 60, 64], [55, 59, 62, 67]]
    seg = L / len(pads)
    for s, ch in enumerate(pads):
        for m in ch:
            n = tone(midi(m), seg + 1.2, attack=0.8, decay=None)
            n = shape(n, [(0, 0), (0.8, 1), (seg, 0.8), (seg + 1.2, 0)])
            mix_into(x, n, at=int(s * seg * SR), gain=0.08, wrap=True)
    for _ in range(6):
        m = rng.choice([79, 84, 86, 88, 91])
        mix_into(x, bell(midi(m), 1.5, 0.5), at=int(rng.uniform(0, L) * SR), gain=0.05, wrap=True)
    return normalise(x, 0.45)


# ---------------------------------------------------------------- table

BTN = [btn_pop, btn_pluck, btn_bubble, btn_boop, btn_tick, btn_whoosh, btn_squeak, btn_ratchet]
OTHER = [
    fx_boing,          # 0 robot jump
    fx_splash,         # 1 splash
    fx_drop,           # 2 item lands in its place
    loop_truck,        # 3 truck engine (loop)
    loop_spray,        # 4 spray hiss / water filling (loop)
    loop_fire,         # 5 fire crackle (loop)
    loop_machine,      # 6 machine hum (loop)
    fx_ding,           # 7 ding
    fx_snap,           # 8 part accepted
    fx_pop,            # 9 pop
    fx_big_whoosh,     # 10 whoosh
    fx_clunk,          # 11 box tipped into the grinder
    loop_pour_liquid,  # 12 liquid pouring (loop)
    loop_belt,         # 13 conveyor belt (loop)
    loop_pour_grains,  # 14 plastic bits pouring (loop)
    loop_water,        # 15 running water (loop)
    fx_try_again,      # 16 an item let go away from its place springs back
    animal_chicken,    # 17 a chicken touched on the farm
    animal_sheep,      # 18 a sheep
    animal_pig,        # 19 a pig
    animal_duck,       # 20 a duck
    animal_pony,       # 21 the pony
    fx_rub,            # 22 the sponge wiping mud off the car
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content"), "audio")
    os.makedirs(out, exist_ok=True)
    jobs = [(f"btn_{i}", f) for i, f in enumerate(BTN)]
    jobs += [(f"other_{i}", f) for i, f in enumerate(OTHER)]
    jobs += [(f"task_{i}", f) for i, f in enumerate(TASKS)]
    jobs += [("music_menu", music_menu), ("scene_sound", scene_ambient)]
    for name, fn in jobs:
        write(os.path.join(out, name + ".ogg"), fn(), music=name in ("music_menu", "scene_sound"))
        print(name)


if __name__ == "__main__":
    main()
