#!/usr/bin/python3
"""Every bell equally loud: what a classroom hears of a quiet WAV, a loud MP3, a MIDI bell and a
random-music tune, and what measuring costs.

Part one runs the program twice from a copy of the program folder on a private PulseAudio
server with a null sink, ringing the four sounds 5 s apart on real wall-clock seconds, once with
`[Sound] Normalize=0` and once with the default: the sink's monitor is recorded with parecord,
each bell's three seconds are cut out and their integrated loudness (EBU R128) is measured by
the program's own helper. Printed: each bell's loudness, the spread, clipped samples, and the
bell program's resident memory before the first bell and after the last one.

Part two runs the measuring helper on one-minute files of each kind and prints the processor
time it took (user + system) per minute of audio, and the helper's peak memory.

Usage: bench/loudness_pulse.py [build folder]   (default build-rel)
"""
import array
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time
import wave

import pulselib

KINDS = [("quiet WAV", "Music/quiet.wav"), ("loud MP3", "Music/bell.mp3"),
         ("MIDI", "Music/bell.mid"), ("random tune", "随机音乐")]
RATE = 44100


def measure(program, path, work):
    """The helper's (LUFS, dBTP) of a file, its processor time and its peak memory in KB."""
    out = os.path.join(work, "level.txt")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([program, "--measure-loudness", path, out], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(out) as f:
        lufs, peak = (float(v) for v in f.read().split())
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return lufs, peak, cpu, after.ru_maxrss


def bell_program_rss(root_pid):
    """VmRSS in KB of the bell program: the deepest `tollvane` under the process started."""
    found = None
    stack = [root_pid]
    while stack:
        pid = stack.pop()
        try:
            with open(f"/proc/{pid}/task/{pid}/children") as f:
                stack += [int(c) for c in f.read().split()]
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if args and args[0].endswith(b"/tollvane") and b"--supervised" in args:
            found = pid
    if found is None:
        return None
    with open(f"/proc/{found}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None


def ring_four(build, normalize):
    work = tempfile.mkdtemp()
    os.chmod(work, 0o700)
    procs = []
    try:
        env = pulselib.start_server(work, procs)
        start = int(time.time()) + 15
        due = [start + 5 * i for i in range(len(KINDS))]
        folder = pulselib.program_folder(build, work, [(t, k[1]) for t, k in zip(due, KINDS)],
                                         media_ms=3000)
        with open(os.path.join(folder, "config.ini"), "a") as f:
            f.write(f"Music_SJ=1\n[Sound]\nNormalize={normalize}\n")
        pulselib.start_program(folder, env, work, procs)
        time.sleep(max(0.0, due[0] - 1.5 - time.time()))
        rss_before = bell_program_rss(procs[-1].pid)
        raw = os.path.join(work, "monitor.raw")
        recording_from = time.time()
        recorder = subprocess.Popen(
            ["parecord", "--device=bells.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=2", "--latency-msec=10", raw], env=env)
        procs.append(recorder)
        time.sleep(max(0.0, due[-1] + 4 - time.time()))
        rss_after = bell_program_rss(procs[-2].pid)
        recorder.terminate()
        recorder.wait(timeout=10)
        samples = array.array("h")
        with open(raw, "rb") as f:
            samples.frombytes(f.read())
        clipped = sum(1 for v in samples if v >= 32767 or v <= -32768)
        program = os.path.join(folder, "tollvane")
        levels = []
        for t in due:
            first = max(0, int((t - recording_from + 0.05) * RATE)) * 2
            part = samples[first:first + int(2.9 * RATE) * 2]
            cut = os.path.join(work, "bell.wav")
            with wave.open(cut, "wb") as w:
                w.setnchannels(2)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes(part.tobytes())
            levels.append(measure(program, cut, work)[0])
        with open(os.path.join(work, "log"), encoding="utf-8", errors="replace") as f:
            log = f.read()
        gains = [line.rsplit(" ", 2)[-2] for line in log.splitlines()
                 if " ring " in line and line.endswith(" dB")]
        return levels, clipped, rss_before, rss_after, gains, log.count(" loudness-pending ")
    finally:
        pulselib.end_all(procs)
        shutil.rmtree(work, ignore_errors=True)


def costs(build):
    work = tempfile.mkdtemp()
    try:
        subprocess.run([os.path.join(build, "bench", "bench_make_media"), work, "60000"],
                       check=True, capture_output=True)
        program = os.path.join(build, "Tollvane", "tollvane")
        print("measuring cost, one-minute files (processor time per minute of audio):")
        maxrss = 0
        for kind in ["wav", "mp3", "wma", "mid"]:
            lufs, peak, cpu, maxrss = measure(program, os.path.join(work, "Music", f"bell.{kind}"),
                                              work)
            print(f"  {kind:4} {cpu:5.2f} s   ({lufs:6.1f} LUFS, {peak:5.1f} dBTP)")
        print(f"  the helper's largest resident memory: {maxrss / 1024:.0f} MB, in its own process, "
              "given back when it ends")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build-rel")
    ok = True
    for normalize in (0, 1):
        levels, clipped, rss0, rss1, gains, pending = ring_four(build, normalize)
        spread = max(levels) - min(levels)
        print(f"through PulseAudio, Normalize={normalize}: heard at the sink's monitor")
        for (name, _), lufs in zip(KINDS, levels):
            print(f"  {name:12} {lufs:6.1f} LUFS")
        print(f"  spread {spread:.1f} LU, {clipped} clipped samples, gains in the ring lines: "
              f"{' '.join(gains) or '-'}, loudness-pending lines: {pending}")
        if rss0 and rss1:
            print(f"  bell program's resident memory: {rss0 / 1024:.1f} MB before the first bell, "
                  f"{rss1 / 1024:.1f} MB after the last ({(rss1 - rss0) / 1024:+.1f} MB)")
        if normalize:
            ok = spread <= 2 and clipped == 0
    costs(build)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
