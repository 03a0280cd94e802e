#!/usr/bin/env python3
"""measure.py — what the saver costs and how fast it gets out of the way.

    bench/host/measure.py [BUILD_DIR] [--rounds N] [--quick]

Runs the real zeplo with the flex module ZEPQIX on a private 1920x1080 Xvfb
(started here with -displayfd, stopped by its pid) and prints, as medians
of N rounds (default 3):

  - inactive: client processor time, wake-ups (context switches of all its
    threads) and X round trips per second; X server processor time;
  - one pointer motion: the same per motion, less the inactive rate;
  - active flex at the default pace: client + X server processor time per
    delivered frame, pixels pushed per frame;
  - frames delivered per second at ZEPLO_FPS=60;
  - input -> saver window gone (zeplo-hide-latency);
  - line, fill and blit figures from gpi_bench beside the plain loops;
  - what one bare thread wake-up costs here (zeplo-wake-cost), the floor
    under the per-motion and per-frame figures.

Round trips, pushed pixels and delivered frames come from libzeplo-xcount.so
preloaded into the measured program.  When xscreensaver is installed, the
same rows for it (daemon, qix hack) and the ratios.  Needs Xvfb and xdotool.
"""
import argparse
import glob
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")
W, H = 1920, 1080


def cpu_s(pid):
    """Processor time of all threads of a process, seconds: schedstat's
    nanoseconds (the clock ticks of /proc/PID/stat are 10 ms, too coarse
    for an idle program), the ticks of stat where schedstat is missing."""
    total, found = 0, False
    for st in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(st) as f:
                total += int(f.read().split()[0])
                found = True
        except (OSError, ValueError, IndexError):
            pass
    if found:
        return total / 1e9
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return sum(int(fields[i]) for i in (11, 12)) / TICK


def wakeups(pid):
    """Context switches of all threads: each is one wake-up or preemption."""
    n = 0
    for st in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(st) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        n += int(line.split()[1])
        except OSError:
            pass
    return n


def descendants(pid):
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        for c in glob.glob(f"/proc/{p}/task/*/children"):
            try:
                with open(c) as f:
                    kids = [int(k) for k in f.read().split()]
            except OSError:
                kids = []
            out += kids
            todo += kids
    return out


class XCount:
    """The counters libzeplo-xcount.so keeps in a file."""

    def __init__(self, path):
        self.path = path

    def read(self):
        try:
            with open(self.path, "rb") as f:
                b = f.read(40)
        except OSError:
            return [0, 0, 0, 0, 0]
        if len(b) < 40:
            return [0, 0, 0, 0, 0]
        return [int.from_bytes(b[i:i + 8], sys.byteorder) for i in range(0, 40, 8)]


class Sample:
    """Client (with its children) and X server figures at one moment."""

    def __init__(self, run):
        pids = [run.pid] + descendants(run.pid)
        self.t = time.monotonic()
        self.cpu = sum(cpu_s(p) for p in pids)
        self.wake = sum(wakeups(p) for p in pids)
        self.x = cpu_s(run.xpid)
        self.replies, self.images, self.pixels, self.frames, self.changed = run.count.read()

    def minus(self, a):
        return {
            "s": self.t - a.t,
            "cpu": self.cpu - a.cpu,
            "wake": self.wake - a.wake,
            "x": self.x - a.x,
            "rt": self.replies - a.replies,
            "pixels": self.pixels - a.pixels,
            "frames": self.frames - a.frames,
            "changed": self.changed - a.changed,
        }


class Display:
    def __init__(self, tmp):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-noreset", "-nolisten", "tcp", "-screen", "0", f"{W}x{H}x24"],
            pass_fds=(w,), stderr=open(os.path.join(tmp, "xvfb.log"), "w"))
        os.close(w)
        num = b""
        while not num.endswith(b"\n"):
            c = os.read(r, 16)
            if not c:
                raise SystemExit("measure: Xvfb did not start")
            num += c
        os.close(r)
        self.name = ":" + num.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        subprocess.run(["xsetroot", "-solid", "#204060"], env=self.env, check=False)
        self.move(W // 2, H // 2)

    def move(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], env=self.env, check=False)

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class Run:
    """One measured program on the display."""

    def __init__(self, disp, tmp, build, argv, env):
        self.disp, self.xpid = disp, disp.proc.pid
        cpath = os.path.join(tmp, f"xcount-{time.monotonic_ns()}")
        self.count = XCount(cpath)
        e = dict(disp.env, **env, ZEPLO_XCOUNT=cpath, LD_PRELOAD=os.path.join(build, "bench", "libzeplo-xcount.so"))
        if argv[0] == "setpriv":
            # The peer runs as another user: it must be able to update the counters.
            os.close(os.open(cpath, os.O_RDWR | os.O_CREAT, 0o666))
            os.chmod(cpath, 0o666)
        self.log = open(os.path.join(tmp, "client.log"), "a")
        self.proc = subprocess.Popen(argv, env=e, stdout=self.log, stderr=self.log)
        self.pid = self.proc.pid

    def sample(self):
        return Sample(self)

    def close(self):
        for p in descendants(self.pid):
            try:
                os.kill(p, signal.SIGTERM)
            except OSError:
                pass
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def zeplo_program(build, tmp):
    slot = "ZEPQIX".encode().hex().upper().ljust(128, "0")
    ini = os.path.join(tmp, "user.ini")
    with open(ini, "w") as f:
        f.write(f"[ZEPLO]\nMISCOPTIONS=02000000\nNUMDLLS=0100\nSELECTEDDLL=0100\nZEPLODLLS={slot}\n")
    tag = f"measure-{os.getpid()}"
    env = {"USER_INI": ini, "LIBPATH": os.path.join(build, "lib", "zeplo"), "ZPM_DRIVER": "x11",
           "ZEPHOOK_SHM": f"/zeplo-{tag}", "ZPM_SEM_NAMESPACE": tag, "ZPM_POINTER_SHM": f"/zeplo-{tag}-pointer"}
    binary = os.path.join(build, "bin", "zeplo")
    return {"name": "zeplo", "inactive": ([binary, "/N", "/T1800"], env),
            "active": ([binary, "/N", "/T1"], env)}


def peer_program(tmp):
    if not shutil.which("xscreensaver"):
        return None
    home = os.path.join(tmp, "peer-home")
    os.makedirs(home, exist_ok=True)
    argv = ["xscreensaver", "-no-splash"]
    if os.geteuid() == 0:
        # xscreensaver launches no hacks as root: run it as nobody.
        os.chmod(tmp, 0o755)
        os.chown(home, 65534, 65534)
        argv = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + argv

    def config(timeout):
        with open(os.path.join(home, ".xscreensaver"), "w") as f:
            f.write(f"timeout: {timeout}\ncycle: 0\nlock: False\nsplash: False\nfade: False\nunfade: False\n"
                    "mode: one\nselected: 0\nprograms: qix -root\n")

    env = {"HOME": home, "ZEPLO_XCOUNT_FRAMES": "sync"}
    return {"name": "xscreensaver", "config": config, "inactive": (argv, env), "active": (argv, env)}


def settle(seconds):
    time.sleep(seconds)


def inactive(disp, tmp, build, prog, secs):
    if "config" in prog:
        prog["config"]("0:30:00")
    argv, env = prog["inactive"]
    run = Run(disp, tmp, build, argv, env)
    try:
        settle(3)
        a = run.sample()
        time.sleep(secs)
        idle = run.sample().minus(a)
        # Motions: one every 20 ms, sent by one xdotool for all of them.
        n = 100
        cmd = ["xdotool"]
        for i in range(n):
            cmd += ["mousemove_relative", "--", "3" if i % 2 == 0 else "-3", "0", "sleep", "0.02"]
        a = run.sample()
        subprocess.run(cmd, env=disp.env, check=False)
        time.sleep(0.2)
        moved = run.sample().minus(a)
    finally:
        run.close()
    per = lambda k: (moved[k] - idle[k] / idle["s"] * moved["s"]) / n
    return {"idle_cpu_ms_s": idle["cpu"] * 1000 / idle["s"], "idle_wake_s": idle["wake"] / idle["s"],
            "idle_rt_s": idle["rt"] / idle["s"], "idle_x_ms_s": idle["x"] * 1000 / idle["s"],
            "motion_cpu_us": max(per("cpu"), 0) * 1e6, "motion_wake": max(per("wake"), 0),
            "motion_rt": max(per("rt"), 0)}


def active(disp, tmp, build, prog, secs, fps, changed=False):
    if "config" in prog:
        prog["config"]("0:00:05")
    argv, env = prog["active"]
    env = dict(env)
    if fps is not None:
        env["ZEPLO_FPS"] = str(fps)
    if changed:
        # Compares every pushed pixel with a shadow: a run of its own, its CPU not counted.
        env["ZEPLO_XCOUNT_CHANGED"] = "1"
    run = Run(disp, tmp, build, argv, env)
    try:
        # Active once frames flow.
        start = time.monotonic()
        while run.count.read()[3] < 10 and time.monotonic() - start < 30:
            time.sleep(0.1)
        settle(2)
        a = run.sample()
        time.sleep(secs)
        d = run.sample().minus(a)
    finally:
        run.close()
        disp.move(W // 2, H // 2)
    f = max(d["frames"], 1)
    return {"frame_us": (d["cpu"] + d["x"]) * 1e6 / f, "pixels_frame": d["pixels"] / f,
            "fps": d["frames"] / d["s"], "changed_frame": d["changed"] / f,
            "pushed_per_changed": d["pixels"] / d["changed"] if d["changed"] else float("nan")}


def latency(disp, tmp, build, prog, rounds):
    if "config" in prog:
        prog["config"]("0:00:05")
    argv, env = prog["active"]
    run = Run(disp, tmp, build, argv, env)
    try:
        out = subprocess.run([os.path.join(build, "bench", "zeplo-hide-latency"), str(rounds), "204060"],
                             env=disp.env, capture_output=True, text=True, timeout=300).stdout
    finally:
        run.close()
        disp.move(W // 2, H // 2)
    for line in out.splitlines():
        if line.startswith("hide latency ms:"):
            return {"hide_ms": float(line.split("median")[1].split()[0])}
    return {"hide_ms": float("nan")}


def gpi_figures(build):
    exe = os.path.join(build, "bench", "gpi_bench")
    if not os.path.exists(exe):
        return {}
    out = subprocess.run([exe, "--benchmark_filter=Plain|Line|Fill|Blit", "--benchmark_format=json",
                          "--benchmark_min_time=0.2"],
                         env=dict(os.environ, ZPM_DRIVER="headless", ZPM_SCREEN="1920x1080"),
                         capture_output=True, text=True).stdout
    try:
        rows = json.loads(out)["benchmarks"]
    except (ValueError, KeyError):
        return {}
    res = {}
    for r in rows:
        ips = r.get("items_per_second")
        if ips:
            res[r["name"]] = 1e9 / ips
    return res


def wake_cost(build):
    """Processor time of one bare thread wake-up on this machine (median of
    three runs of zeplo-wake-cost), the floor under the per-motion and
    per-frame figures: a goal below it cannot be met here by any program."""
    exe = os.path.join(build, "bench", "zeplo-wake-cost")
    if not os.path.exists(exe):
        return float("nan")
    got = []
    for _ in range(3):
        out = subprocess.run([exe, "100"], capture_output=True, text=True).stdout
        for line in out.splitlines():
            if line.startswith("wake-up us:"):
                got.append(float(line.split(":")[1]))
    return statistics.median(got) if got else float("nan")


def median_of(fn, rounds):
    runs = [fn() for _ in range(rounds)]
    return {k: statistics.median(r[k] for r in runs) for k in runs[0]}


ROWS = [
    ("inactive client CPU, ms/s", "idle_cpu_ms_s", "{:.2f}", "<= 0.2"),
    ("inactive wake-ups/s", "idle_wake_s", "{:.1f}", "<= 3"),
    ("inactive X round trips/s", "idle_rt_s", "{:.1f}", "0"),
    ("X server CPU while inactive, ms/s", "idle_x_ms_s", "{:.2f}", "0"),
    ("one pointer motion, client CPU us", "motion_cpu_us", "{:.0f}", "<= 25"),
    ("one pointer motion, wake-ups", "motion_wake", "{:.2f}", "<= 2"),
    ("one pointer motion, round trips", "motion_rt", "{:.2f}", "<= 1"),
    ("active, client + X CPU per delivered frame, us", "frame_us", "{:.0f}", "<= 90"),
    ("active, pixels pushed per frame", "pixels_frame", "{:.0f}", "<= 4x changed"),
    ("active, pixels changed per frame", "changed_frame", "{:.0f}", "-"),
    ("active, pixels pushed / changed", "pushed_per_changed", "{:.1f}", "<= 4"),
    ("frames delivered/s at ZEPLO_FPS=60", "fps60", "{:.1f}", "60 +- 0.5"),
    ("input -> saver window unmapped, ms median", "hide_ms", "{:.1f}", "<= 2"),
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--quick", action="store_true", help="shorter windows, one round")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    rounds = 1 if args.quick else args.rounds
    secs = 3 if args.quick else 10
    tmp = tempfile.mkdtemp(prefix="zeplo-measure-")
    wake = wake_cost(build)
    disp = Display(tmp)
    try:
        progs = [zeplo_program(build, tmp)]
        peer = peer_program(tmp)
        if peer:
            progs.append(peer)
        results = {}
        for p in progs:
            r = median_of(lambda: inactive(disp, tmp, build, p, secs), rounds)
            r.update(median_of(lambda: active(disp, tmp, build, p, secs / 2, None), rounds))
            if p["name"] == "zeplo":
                c = median_of(lambda: active(disp, tmp, build, p, secs / 2, None, changed=True), rounds)
                r["changed_frame"], r["pushed_per_changed"] = c["changed_frame"], c["pushed_per_changed"]
                r["fps60"] = median_of(lambda: active(disp, tmp, build, p, secs / 2, 60), rounds)["fps"]
            else:
                r["fps60"] = r["changed_frame"] = r["pushed_per_changed"] = float("nan")
            r.update(latency(disp, tmp, build, p, 7 if args.quick else 11))
            results[p["name"]] = r
    finally:
        disp.close()
        try:
            with open(os.path.join(tmp, "client.log")) as f:
                said = f.read().strip()
            if said:
                print("the measured programs said:\n" + said, file=sys.stderr)
        except OSError:
            pass
        shutil.rmtree(tmp, ignore_errors=True)

    print(f"{time.strftime('%Y-%m-%d')}, Xvfb {W}x{H}, medians of {rounds}")
    print(f"one bare thread wake-up on this machine (zeplo-wake-cost): {wake:.1f} us of processor time")
    head = "| what | zeplo |" + (" xscreensaver | zeplo / peer |" if peer else "") + " goal |"
    print(head)
    print("|---" * (head.count("|") - 1) + "|")
    for label, key, fmt, goal in ROWS:
        z = results["zeplo"][key]
        line = f"| {label} | {fmt.format(z)} |"
        if peer:
            p = results["xscreensaver"][key]
            ratio = f"{z / p:.1f}" if p == p and p > 0 else "-"
            line += f" {fmt.format(p)} | {ratio} |"
        print(line + f" {goal} |")
    if not peer:
        print("(xscreensaver is not installed: no peer figures)")
    g = gpi_figures(build)
    if g:
        print("\ndrawing on a 1920x1080 memory bitmap, ns per pixel (gpi_bench):")
        for name, ns in g.items():
            print(f"  {name:40s} {ns:.3f}")


if __name__ == "__main__":
    main()
