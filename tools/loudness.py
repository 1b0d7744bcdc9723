#!/usr/bin/env python3
"""Integrated loudness (EBU R128 / ITU-R BS.1770) of the game's clips, and the
loudness each class of clip is made to: the sound generators normalise with it
and the loudness test measures every shipped clip with it.

A clip is K-weighted, cut into 400 ms blocks every 100 ms, blocks under -70 LUFS
and then those 10 LU under the mean of the rest are left out, and the mean
square of what remains gives the loudness. A clip shorter than one block (a
click, a short word) is measured as one block of its own length.

    python3 tools/loudness.py FILE.ogg|FILE.wav ...     prints each file's loudness and peak
    python3 tools/loudness.py opus CLASS IN.wav OUT.ogg BITRATE SERIAL
        encodes IN, brought to its class's loudness, as Ogg Opus (a fixed stream number keeps it the
        same byte for byte)
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave
from collections import deque

# Targets in LUFS, by class. Voices stand well above the rest; effects and
# jingles sit under them; music, ambience and machine loops lie under
# everything, since they play for minutes beneath the rest.
TARGETS = {"voice": -16.0, "effect": -20.0, "music": -24.0}
TOLERANCE = 1.0  # LU a shipped clip may lie from its target
PEAK = 10 ** (-1 / 20)  # -1 dBFS, decoded


def clip_class(name):
    """The class of a clip by its file name (without folder or extension)."""
    if name.startswith(("praise_", "instr_", "gate_", "num_", "plastic_truck")):
        return "voice"
    if name in ("music_menu", "scene_sound") or name in BEDS:
        return "music"
    return "effect"


# The beds among the effects (other_N), heard for as long as something goes
# on: the loops (engine, spray, fire, hum, pouring, belt, grains, water) and
# the sponge's rubbing, said over and over while it wipes.
BEDS = {"other_3", "other_4", "other_5", "other_6", "other_12", "other_13", "other_14", "other_15", "other_22"}


def _biquad(x, b, a):
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    b0, b1, b2 = b
    _, a1, a2 = a
    for i, v in enumerate(x):
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, out
        y[i] = out
    return y


def k_weighted(x, rate):
    """The two K-weighting stages (a high shelf and a high pass), worked out
    for `rate` from their analogue prototypes, so any sample rate measures the same."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf_b = ((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0)
    shelf_a = (1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    hp_a = (1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    return _biquad(_biquad(x, shelf_b, shelf_a), (1.0, -2.0, 1.0), hp_a)


def integrated(x, rate):
    """Integrated loudness of mono samples (floats, full scale 1) in LUFS;
    -inf for silence."""
    if not x:
        return float("-inf")
    y = k_weighted(x, rate)
    sq = [v * v for v in y]
    block, hop = int(0.4 * rate), int(0.1 * rate)
    if len(sq) <= block:
        powers = [sum(sq) / len(sq)]
    else:
        prefix = [0.0]
        for v in sq:
            prefix.append(prefix[-1] + v)
        powers = [(prefix[s + block] - prefix[s]) / block for s in range(0, len(sq) - block + 1, hop)]

    def lufs(p):
        return -0.691 + 10 * math.log10(p) if p > 0 else float("-inf")

    gated = [p for p in powers if lufs(p) > -70]
    if not gated:
        return float("-inf")
    relative = lufs(sum(gated) / len(gated)) - 10
    gated = [p for p in gated if lufs(p) > relative]
    return lufs(sum(gated) / len(gated))


def read_wav(path):
    """Mono 16-bit samples of a WAV file, and its rate."""
    with wave.open(str(path), "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError(f"{path}: not 16-bit")
        n, ch = w.getnframes(), w.getnchannels()
        raw = struct.unpack(f"<{n * ch}h", w.readframes(n))
        rate = w.getframerate()
    return [sum(raw[i:i + ch]) / (ch * 32768.0) for i in range(0, len(raw), ch)], rate


def decode(path):
    """Samples and rate of a clip as the game plays it: Opus through opusdec,
    Vorbis through sox, WAV as it is."""
    path = str(path)
    if path.endswith(".wav"):
        return read_wav(path)
    with open(path, "rb") as f:
        head = f.read(64)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "clip.wav")
        if b"OpusHead" in head:
            subprocess.run(["opusdec", "--quiet", "--rate", "48000", path, out], check=True)
        else:
            subprocess.run(["sox", path, "-b", "16", out], check=True)
        return read_wav(out)


def _limited(x, ceiling, rate):
    """x with its peaks held under `ceiling` by a smooth gain: the gain each
    sample needs, its minimum over 20 ms either side, averaged over 10 ms either
    side (every average stays under what the peak needs, so nothing passes)."""
    reach = max(1, int(0.02 * rate))
    need = [min(1.0, ceiling / abs(v)) if v else 1.0 for v in x]
    n = len(x)
    low = [1.0] * n
    window = deque()
    for i in range(n + reach):
        if i < n:
            while window and need[window[-1]] >= need[i]:
                window.pop()
            window.append(i)
        centre = i - reach
        if centre >= 0:
            while window[0] < centre - reach:
                window.popleft()
            low[centre] = need[window[0]]
    half = reach // 2
    prefix = [0.0]
    for v in low:
        prefix.append(prefix[-1] + v)
    out = []
    for i, v in enumerate(x):
        a, b = max(0, i - half), min(n, i + half + 1)
        out.append(v * min(low[i], (prefix[b] - prefix[a]) / (b - a)))
    return out


def fit(x, rate, target, ceiling=10 ** (-1.5 / 20)):
    """x brought to `target` LUFS with its peak at or under `ceiling` (half a
    dB under the decoded limit, room for the encoder): a gain, and where that
    gain lifts a peak too high, a limiter, with the gain raised again for the
    loudness the limiter took."""
    y = list(x)
    for _ in range(4):
        now = integrated(y, rate)
        if now == float("-inf"):
            return y
        g = 10 ** ((target - now) / 20)
        y = [v * g for v in y]
        if max(abs(v) for v in y) > ceiling:
            y = _limited(y, ceiling, rate)
        if abs(integrated(y, rate) - target) < 0.05:
            break
    return y


def write_wav(path, x, rate):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767))) for v in x))


def fit_encoded(x, rate, kind, wav, out, encode):
    """Writes x, brought to its class's loudness, through `encode`(wav, out) and
    checks the decoded clip: where the encoder moved its loudness, or lifted a
    peak over -1 dBFS, the aim or the limiter's ceiling is corrected and the
    clip encoded again, so what ships lies on the target."""
    target = TARGETS[kind]
    aim, ceiling = target, 10 ** (-1.5 / 20)
    best = None  # (how far off, aim, ceiling) of the closest try whose peak is in bounds
    for _ in range(5):
        write_wav(wav, fit(x, rate, aim, ceiling), rate)
        encode(wav, out)
        y, r = decode(out)
        error, peak = integrated(y, r) - target, max(abs(v) for v in y)
        if peak <= PEAK and (best is None or abs(error) < best[0]):
            best = (abs(error), aim, ceiling)
        if abs(error) < 0.2 and peak <= PEAK:
            return
        aim -= error
        if peak > PEAK:
            ceiling *= PEAK / peak * 0.98
    if best:
        # Short clips move under the encoder unevenly: the closest try ships.
        write_wav(wav, fit(x, rate, best[1], best[2]), rate)
        encode(wav, out)


def opus_fitted(kind, src, out, bitrate, serial):
    x, rate = read_wav(src)
    wav = str(out) + ".fit.wav"

    def encode(w, o):
        subprocess.run(["opusenc", "--quiet", "--bitrate", str(bitrate), "--serial", str(serial), w, str(o)],
                       check=True)

    fit_encoded(x, rate, kind, wav, out, encode)
    os.remove(wav)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if sys.argv[1] == "opus":
        opus_fitted(*sys.argv[2:7])
        return 0
    for path in sys.argv[1:]:
        x, rate = decode(path)
        name = os.path.splitext(os.path.basename(path))[0]
        peak = max(abs(v) for v in x)
        print(f"{path}: {integrated(x, rate):6.1f} LUFS, peak {20 * math.log10(max(peak, 1e-9)):5.1f} dBFS, "
              f"{len(x) / rate:5.2f} s ({clip_class(name)}, target {TARGETS[clip_class(name)]:.0f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
