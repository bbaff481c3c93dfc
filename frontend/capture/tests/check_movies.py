#!/usr/bin/env python3
"""Reads back the movies of movie_samples with ffprobe and ffmpeg and compares every picture
and every sample with what the recorder must make of its synthetic frames.

usage: check_movies.py OUTDIR RUNNER... MOVIE_SAMPLES

RUNNER is the command that starts a Windows program (the Wine runner). A movie at 50 pictures a
second takes every emulated frame from the third on, one at 25 every second of them; the
sound is every frame's 882 samples from the third frame on. A picture is 400 x 280: six black
rows, then the 274 frame lines, each of every second pixel of the frame's RGB565 row.
"""
import json
import pathlib
import subprocess
import sys

WIDTH, HEIGHT, BLACK_ROWS, LINES = 400, 280, 6, 274
SAMPLES_PER_FRAME = 882
BADPARAM = 0x8004406A

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def pixel(f, x, y):
    return (x * 37 + y * 101 + f * 1009) & 0xFFFF


def expected_picture(f):
    rows = [bytes(WIDTH * 3)] * BLACK_ROWS
    for y in range(LINES):
        row = bytearray()
        for x in range(0, 2 * WIDTH, 2):
            p = pixel(f, x, y)
            row += bytes(((p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3))
        rows.append(bytes(row))
    return b"".join(rows)


def expected_sound(frames):
    out = bytearray()
    for f in range(2, frames):
        for i in range(SAMPLES_PER_FRAME):
            out += ((f * 1000 + i) & 0xFFFF).to_bytes(2, "little")
    return bytes(out)


def picture_frames(rate, frames):
    """The emulated frames that give a picture."""
    chosen, accumulator = [], 0
    for f in range(2, frames):
        accumulator += rate
        if accumulator >= 50:
            chosen.append(f)
            accumulator -= 50
    return chosen


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_streams", "-show_packets",
                          "-of", "json", str(path)], check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def decode(path, stream, fmt):
    args = ["ffmpeg", "-v", "error", "-i", str(path), "-map", f"0:{stream}"] + fmt + ["-"]
    return subprocess.run(args, check=True, capture_output=True).stdout


def check_movie(path, rate, frames):
    name = path.name
    info = probe(path)
    streams = {s["codec_type"]: s for s in info["streams"]}
    video, audio = streams.get("video"), streams.get("audio")
    if not check(video and audio, f"{name}: a video and an audio stream"):
        return
    pictures = picture_frames(rate, frames)
    check((video["width"], video["height"]) == (WIDTH, HEIGHT), f"{name}: {video['width']}x{video['height']}")
    check(video["r_frame_rate"] == f"{rate}/1", f"{name}: rate {video['r_frame_rate']}")
    check(int(video["nb_read_frames"]) == len(pictures), f"{name}: {video['nb_read_frames']} pictures")
    check((audio["codec_name"], audio["sample_fmt"], int(audio["channels"]), int(audio["sample_rate"])) ==
          ("pcm_s16le", "s16", 1, 44100), f"{name}: sound format {audio}")
    sound_bytes = sum(int(p["size"]) for p in info["packets"] if p["stream_index"] == audio["index"])
    check(sound_bytes == 2 * SAMPLES_PER_FRAME * (frames - 2), f"{name}: {sound_bytes // 2} samples")

    decoded = decode(path, video["index"], ["-f", "rawvideo", "-pix_fmt", "rgb24"])
    size = WIDTH * HEIGHT * 3
    check(len(decoded) == size * len(pictures), f"{name}: {len(decoded)} bytes of pictures")
    for k, f in enumerate(pictures):
        got = decoded[k * size:(k + 1) * size]
        if not check(got == expected_picture(f), f"{name}: picture {k} (emulated frame {f})"):
            break
    check(decode(path, audio["index"], ["-f", "s16le"]) == expected_sound(frames), f"{name}: the samples")


def main():
    outdir = pathlib.Path(sys.argv[1])
    command = sys.argv[2:]
    outdir.mkdir(parents=True, exist_ok=True)
    for old in outdir.glob("*.avi"):
        old.unlink()
    run = subprocess.run(command + [str(outdir)], capture_output=True, text=True)
    print(run.stdout, end="")
    print(run.stderr, end="", file=sys.stderr)
    check(run.returncode == 0, f"movie_samples ended with {run.returncode}")
    lines = {line.split()[0]: line.split()[1:] for line in run.stdout.splitlines() if line.strip()}
    movies = [("movie50.avi", 50, 14, ["save", "avi-options"]), ("movie25.avi", 25, 16, ["save"])]
    for name, rate, frames, asked in movies:
        words = lines.get(name)
        if not check(words is not None, f"{name}: not recorded"):
            continue
        check(words[:3] == [str(rate), str(frames), "1"], f"{name}: recorded as {words}")
        check(words[3:] == asked, f"{name}: asked {words[3:]}, not {asked}")
        check(not list(outdir.glob(name + ".~*")), f"{name}: the partial file is left")
        check_movie(outdir / name, rate, frames)
    block = lines.get("three-byte-block", ["none"])
    check(block == [f"0x{BADPARAM:08X}"], f"a 3-byte sound block gives {block}")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(movies) + 1 - len(set(f.split(':')[0] for f in failures))} passed, "
          f"{len(set(f.split(':')[0] for f in failures))} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
