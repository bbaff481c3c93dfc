#!/usr/bin/env python3
"""machine_run's recordings read back by tools of the field.

usage: check_recordings.py MACHINE_RUN SOUND_ROM SILENT_ROM WORKDIR

SOUND_ROM plays a YM2149 tone (period 284) and, on an STE, a DMA square wave of 100 samples at
50,066 Hz. The WAV is checked with soxi and Python's wave module and both tones are found in its
samples; the YM6 file by a parser written from the format; SILENT_ROM never sounds, so a YM
recording waits and leaves no file. The screenshots as BMP and GIF are checked with identify.
"""
import math
import pathlib
import re
import struct
import subprocess
import sys
import wave

FRAMES = 100
VERSION_TEXT = re.search(r'kVersionText = "(.*)";',
                         (pathlib.Path(__file__).resolve().parents[3] / "machine/version.h").read_text()).group(1)
YM_TONE = 8021248 / 4 / 16 / 284   # the chip's clock over 16 × the period
DMA_TONE = 8021248 / 160 / 100     # a sample every 160 cycles, 100 samples a period
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def run(machine_run, *args):
    return subprocess.run([machine_run, *args], capture_output=True, text=True)


def power(samples, frequency, rate=44100):
    """Goertzel: the strength of one frequency in the samples."""
    coefficient = 2 * math.cos(2 * math.pi * frequency / rate)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + coefficient * s1 - s2, s1
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2


def check_wav(path):
    soxi = {flag: subprocess.run(["soxi", flag, str(path)], capture_output=True, text=True).stdout.strip()
            for flag in ("-r", "-b", "-c", "-s", "-e")}
    check(soxi["-r"] == "44100" and soxi["-b"] == "16", f"soxi: rate and bits {soxi}")
    check(soxi["-e"] == "Signed Integer PCM", f"soxi: encoding {soxi['-e']}")
    with wave.open(str(path)) as w:
        channels, width, rate, count = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        data = w.readframes(count)
    check((width, rate) == (2, 44100), f"wave: {width * 8} bits at {rate} Hz")
    check(len(data) == FRAMES * 882 * 2 * channels, f"wave: {len(data)} data bytes for {channels} channels")
    check(path.stat().st_size == 44 + len(data), "wave: the 44-byte header and the data only")
    check(soxi["-c"] == str(channels) and soxi["-s"] == str(FRAMES * 882), f"soxi: {soxi}")
    values = struct.unpack(f"<{len(data) // 2}h", data)
    mono = [sum(values[i:i + channels]) / channels for i in range(0, len(values), channels)]
    second = mono[20 * 882:20 * 882 + 44100]
    controls = [power(second, f) for f in (330, 470, 620, 790)]
    for name, tone in (("YM tone", YM_TONE), ("DMA sound", DMA_TONE)):
        found = power(second, tone)
        check(found > 30 * max(controls), f"wav: the {name} at {tone:.1f} Hz ({found:.3g} against {max(controls):.3g})")


def check_ym(path):
    data = path.read_bytes()
    check(data[:12] == b"YM6!VoRlAnE!", "ym: signature")
    frames, attributes, drums, clock, rate, loop, extra = struct.unpack(">IIHIHIH", data[12:34])
    check((attributes, drums, clock, rate, loop, extra) == (1, 0, 2000000, 50, 0, 0),
          f"ym: header {attributes, drums, clock, rate, loop, extra}")
    check(FRAMES - 3 <= frames <= FRAMES, f"ym: {frames} frames")
    texts, pos = [], 34
    for _ in range(3):
        end = data.index(b"\0", pos)
        texts.append(data[pos:end].decode())
        pos = end + 1
    check(texts == [str(path), "Unknown.", "Generated with " + VERSION_TEXT], f"ym: texts {texts}")
    planes = [data[pos + r * frames:pos + (r + 1) * frames] for r in range(16)]
    check(len(data) == pos + 16 * frames + 4 and data[-4:] == b"End!", "ym: 16 planes then End!")
    expected = {0: 284 & 0xFF, 1: 284 >> 8, 8: 15, 13: 0xFF, 14: 0, 15: 0}
    for register, value in expected.items():
        check(set(planes[register]) == {value}, f"ym: register {register} plane {set(planes[register])}")
    check({v & 0x3F for v in planes[7]} == {0x3E}, f"ym: mixer plane {set(planes[7])}")


def main():
    machine_run, sound_rom, silent_rom, work = sys.argv[1], sys.argv[2], sys.argv[3], pathlib.Path(sys.argv[4])
    work.mkdir(parents=True, exist_ok=True)
    for old in work.iterdir():
        old.unlink()
    base = ["--rom", sound_rom, "--machine", "ste", "--frames", str(FRAMES)]

    wav = work / "tones.wav"
    done = run(machine_run, *base, "--wav", str(wav))
    if check(done.returncode == 0 and wav.exists(), f"--wav: exit {done.returncode} {done.stderr}"):
        check(f"recorder: {wav} is saved." in done.stdout, f"--wav: {done.stdout}")
        check_wav(wav)

    ym = work / "tone.ym"
    done = run(machine_run, *base, "--ym", str(ym))
    if check(done.returncode == 0 and ym.exists(), f"--ym: exit {done.returncode} {done.stderr}"):
        check_ym(ym)

    silent = work / "silent.ym"
    done = run(machine_run, "--rom", silent_rom, "--frames", "20", "--ym", str(silent))
    check(done.returncode == 1, f"a cancelled YM recording: exit {done.returncode}")
    check("recorder: Recording canceled." in done.stdout, f"a cancelled YM recording says so: {done.stdout}")
    check(sorted(p.name for p in work.iterdir()) == ["tone.ym", "tones.wav"], f"files left: {list(work.iterdir())}")

    for name, size in (("shot.bmp", "400 274"), ("shot.gif", "400 274")):
        done = run(machine_run, *base, "--screenshot", str(work / name))
        out = subprocess.run(["identify", "-format", "%m %w %h", str(work / name)], capture_output=True, text=True).stdout
        check(done.returncode == 0 and out.split()[1:] == size.split(), f"--screenshot {name}: {out}")

    for failure in failures:
        print("FAILED:", failure)
    print(f"recordings checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
