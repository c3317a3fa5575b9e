#!/usr/bin/env python3
"""Drives a running launcher at random for a while and reports on it.

Runs inside an X display (tools/soak.sh starts Xvfb). Starts PROGRAM in
RUNDIR, finds its window, then until the time is up moves the pointer,
clicks (the menu entries, the language switch, anywhere else; never the
quit entry), presses keys that do not end the program and resizes the
window, which it keeps at the screen's corner so that every spot it aims
at is on the screen. Every few seconds it samples the program's resident
memory. At the end it asks the program to close (SIGTERM, which the
program takes as a request to quit), waits for it and reports:

  - resident memory over time, and its growth after the first minute,
    from the medians of the first and the last few minutes, because a
    single sample swings by megabytes with the window size the random
    resizes left;
  - the program's error lines ("!E!") and warnings ("!W!");
  - sanitizer findings (AddressSanitizer, LeakSanitizer, runtime errors);
  - the program's exit status.

Exit status 0 only when there was no error line, no sanitizer finding, the
program ran to the end and exited with 0, and memory grew less than the
limit after the first minute (only judged for runs of two minutes or more).
"""
import argparse
import os
import random
import re
import signal
import statistics
import subprocess
import sys
import time

LOGICAL_W, LOGICAL_H = 960, 540
# Menu entries of the bundled menus (logical pixels): left, top, width, height.
GAMES_AND_README = [(290, 195 + 62 * i, 380, 54) for i in range(4)]
QUIT = (290, 443, 380, 54)
LANGUAGE = (796, 488, 150, 40)
# The virtual screen tools/soak.sh gives the server (width, height).
SCREEN = (None, None)
# Keys that never end the program (no Escape, and no Return or space,
# which could press the quit entry once it has the focus).
KEYS = ["Left", "Right", "Up", "Down", "Tab", "shift+Tab", "a", "z", "F1", "Home", "End", "Page_Down"]
SANITIZER = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined|Leak)Sanitizer")


# Frames of the sanitizer's own allocation functions, above the caller.
ALLOCATOR_FRAME = re.compile(r"\bin (malloc|calloc|realloc|aligned_alloc|posix_memalign|operator new|__interceptor_\w+)\b|libasan")
# How many frames below the allocator may still be library code that
# allocates on the program's behalf (SDL's own malloc wrapper, then the SDL
# call the program made).
CALLER_DEPTH = 4


def allocated_by_program(frames, program, source_root):
    """True when the program or its sources made the allocation: one of the
    first frames below the allocator is theirs. A system library (the GL
    driver) that allocates deep inside a call of ours and is unloaded before
    the report has only nameless frames there."""
    callers = [f for f in frames if not ALLOCATOR_FRAME.search(f)][:CALLER_DEPTH]
    # The program is never unloaded and is built with its symbols, so its
    # frames name their function. An address without a name belongs to a
    # library that is gone; the symbolizer may even place it past the end of
    # the program's own image ("tg-launcher+0x..."), which is no frame of
    # the program's.
    if callers and " in " not in callers[0]:
        return False
    return any(" in " in frame and (program in frame or source_root in frame) for frame in callers)


def sanitizer_findings(lines, program):
    """Sanitizer lines, less leak reports that a system library made (see
    allocated_by_program). Returns (findings, number of such foreign leak
    reports)."""
    findings, foreign = [], 0
    blocks, current = [], None
    for line in lines:
        if re.match(r"^(Direct|Indirect) leak of ", line):
            current = [line]
            blocks.append(current)
        elif current is not None and line.strip().startswith("#"):
            current.append(line)
        else:
            current = None
    source_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    own_leaks = [b for b in blocks if allocated_by_program(b[1:], program, source_root)]
    foreign = len(blocks) - len(own_leaks)
    for line in lines:
        if SANITIZER.search(line) and "LeakSanitizer" not in line and "leaked in" not in line:
            findings.append(line)
    if own_leaks:
        findings += [b[0] for b in own_leaks]
    return findings, foreign


# The input commands of the action under way (for the trail of actions).
last_command = []


def xdotool(*args, check=False):
    if args and args[0] in ("mousemove", "click", "key", "windowsize"):
        last_command.extend(args[1:] if args[0] != "mousemove" else args[-2:])
        last_command.append(";")
    return subprocess.run(["xdotool", *map(str, args)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True, check=check).stdout.strip()


def rss_growth_kb(samples, settle=60, window=300):
    """Growth of the resident size after `settle` seconds, over the whole
    span from there: the medians of the first and the last `window` seconds
    (at most a third of the span), and the rate between their middles. None
    when fewer than two samples lie after `settle`."""
    after = [(t, kb) for t, kb in samples if t >= settle]
    if len(after) < 2:
        return None
    span = after[-1][0] - after[0][0]
    width = min(window, span / 3)
    first = [(t, kb) for t, kb in after if t <= after[0][0] + width]
    last = [(t, kb) for t, kb in after if t >= after[-1][0] - width]
    between = statistics.median(t for t, _ in last) - statistics.median(t for t, _ in first)
    rise = statistics.median(kb for _, kb in last) - statistics.median(kb for _, kb in first)
    return int(rise * span / between) if between > 0 else int(rise)


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def find_window(pid, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = xdotool("search", "--onlyvisible", "--pid", pid)
        if found:
            return found.splitlines()[0]
        time.sleep(0.5)
    return None


def window_geometry(window):
    """(left, top, width, height) of the window on the screen, or None while
    the server cannot tell (a resize under way)."""
    out = xdotool("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    try:
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))
    except (KeyError, ValueError):
        return None


def screen_size():
    out = xdotool("getdisplaygeometry").split()
    return (int(out[0]), int(out[1])) if len(out) == 2 else (None, None)


def to_window(window, x, y):
    """Logical position -> window position (letterboxed, centred), or None
    when that spot is not on the screen. The server keeps the pointer on the
    screen: a spot past its edge would be clicked at the edge instead, on
    whatever lies there (the quit entry, at the bottom of the menu)."""
    geometry = window_geometry(window)
    if geometry is None:
        return None
    left_edge, top_edge, width, height = geometry
    scale = min(width / LOGICAL_W, height / LOGICAL_H)
    left = (width - LOGICAL_W * scale) / 2
    top = (height - LOGICAL_H * scale) / 2
    wx, wy = int(left + x * scale), int(top + y * scale)
    screen_w, screen_h = SCREEN
    if screen_w is not None and not (0 <= left_edge + wx < screen_w and 0 <= top_edge + wy < screen_h):
        return None
    return wx, wy


def keep_on_screen(window):
    """The window's corner at the screen's: every size the driver picks then
    fits the screen whole."""
    xdotool("windowmove", window, 0, 0)


def inside(rect, x, y, margin=10):
    left, top, w, h = rect
    return left - margin <= x <= left + w + margin and top - margin <= y <= top + h + margin


def point_in(rect, rng):
    left, top, w, h = rect
    return left + rng.randint(5, w - 5), top + rng.randint(5, h - 5)


def random_point(rng):
    while True:
        x, y = rng.randint(0, LOGICAL_W - 1), rng.randint(0, LOGICAL_H - 1)
        if not inside(QUIT, x, y):
            return x, y


def move(window, x, y):
    """Moves the pointer to a logical spot; False when the spot is not on the
    screen now."""
    spot = to_window(window, x, y)
    if spot is None:
        return False
    xdotool("mousemove", "--window", window, *spot)
    return True


def click(window, x, y):
    if not move(window, x, y):
        return False
    time.sleep(0.05)
    xdotool("click", "1")
    return True


def act(window, rng, counts):
    last_command.clear()
    roll = rng.random()
    # A pointer action whose spot is off the screen is not made.
    if roll < 0.40:
        counts["moves" if move(window, *random_point(rng)) else "skipped"] += 1
    elif roll < 0.55:
        counts["clicks" if click(window, *random_point(rng)) else "skipped"] += 1
    elif roll < 0.65:
        counts["menu clicks" if click(window, *point_in(rng.choice(GAMES_AND_README), rng)) else "skipped"] += 1
    elif roll < 0.75:
        counts["language switches" if click(window, *point_in(LANGUAGE, rng)) else "skipped"] += 1
    elif roll < 0.93:
        xdotool("key", rng.choice(KEYS))
        counts["keys"] += 1
    else:
        width, height = rng.randint(400, 1280), rng.randint(240, 1000)
        xdotool("windowsize", window, width, height)
        keep_on_screen(window)
        counts["resizes"] += 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--rundir", required=True)
    parser.add_argument("--minutes", type=float, default=1.0)
    parser.add_argument("--log", required=True, help="where the program's output goes")
    parser.add_argument("--sample-seconds", type=float, default=10.0)
    parser.add_argument("--growth-limit-kb", type=int, default=1024)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()

    global SCREEN
    SCREEN = screen_size()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    print(f"soak: {args.minutes:g} min, seed {seed}", flush=True)

    with open(args.log, "w") as log:
        program = subprocess.Popen([args.program], cwd=args.rundir, stdout=log, stderr=subprocess.STDOUT)
    started = time.time()
    window = find_window(program.pid, 120)
    samples = []
    counts = {k: 0 for k in ["moves", "clicks", "menu clicks", "language switches", "keys", "resizes", "skipped"]}
    ended_early = False
    trail = []  # the last actions, told when the program ends by itself
    if window is None:
        print("soak: the program's window never showed", flush=True)
        ended_early = True
    else:
        keep_on_screen(window)
        end = started + args.minutes * 60
        next_sample = started
        while time.time() < end:
            if program.poll() is not None:
                ended_early = True
                print(f"soak: the program ended by itself after {time.time() - started:.0f} s "
                      f"(status {program.returncode}); the last actions:", flush=True)
                for line in trail:
                    print("  " + line, flush=True)
                break
            now = time.time()
            if now >= next_sample:
                kb = rss_kb(program.pid)
                if kb is not None:
                    samples.append((now - started, kb))
                    print(f"  {now - started:7.0f} s  RSS {kb / 1024:8.1f} MB", flush=True)
                next_sample += args.sample_seconds
            before = dict(counts)
            try:
                act(window, rng, counts)
            except (OSError, ValueError):
                pass
            done = [k for k in counts if counts[k] != before[k]]
            trail.append(f"{now - started:7.1f} s  {done[0] if done else '?'}  {' '.join(map(str, last_command))}")
            del trail[:-20]
            time.sleep(rng.uniform(0.02, 0.15))

    if program.poll() is None:
        kb = rss_kb(program.pid)
        if kb is not None:
            samples.append((time.time() - started, kb))
        program.send_signal(signal.SIGTERM)
        try:
            program.wait(timeout=120)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
            print("soak: the program did not end within 120 s of the close request", flush=True)
            ended_early = True
    status = program.returncode

    with open(args.log, errors="replace") as log:
        lines = log.read().splitlines()
    errors = [line for line in lines if "!E!" in line]
    warnings = [line for line in lines if "!W!" in line]
    findings, foreign = sanitizer_findings(lines, os.path.basename(args.program))

    print("soak: actions " + ", ".join(f"{v} {k}" for k, v in counts.items()), flush=True)
    growth_ok = True
    after_first_minute = [kb for t, kb in samples if t >= 60]
    if samples:
        print(f"soak: RSS first {samples[0][1] / 1024:.1f} MB, last {samples[-1][1] / 1024:.1f} MB, "
              f"peak {max(kb for _, kb in samples) / 1024:.1f} MB", flush=True)
    if len(after_first_minute) >= 2 and samples[-1][0] >= 120:
        growth = rss_growth_kb(samples)
        growth_ok = growth < args.growth_limit_kb
        print(f"soak: RSS growth after the first minute: {growth} kB, median of the last minutes against the "
              f"first (limit {args.growth_limit_kb} kB; last sample minus first "
              f"{after_first_minute[-1] - after_first_minute[0]} kB)", flush=True)
    else:
        print("soak: too short to judge RSS growth after the first minute", flush=True)
    print(f"soak: {len(errors)} error lines, {len(warnings)} warnings, {len(findings)} sanitizer findings, "
          f"{foreign} leak reports from unloaded system libraries (not counted), exit status {status}", flush=True)
    for line in (errors + findings)[:20]:
        print("  " + line, flush=True)
    if warnings:
        for line in sorted(set(warnings))[:10]:
            print("  (warning) " + line, flush=True)

    # LeakSanitizer's exit status reports the foreign leaks as well.
    status_ok = status == 0 or (foreign > 0 and not findings)
    ok = not errors and not findings and not ended_early and status_ok and growth_ok
    print("soak: " + ("clean" if ok else "FAILED"), flush=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
