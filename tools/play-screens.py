#!/usr/bin/env python3
"""Plays whole levels in the game's window with a real X11 pointer (xdotool): the game
prints where its pressable buttons and the board's pawns are (--report-buttons), and
this presses them as a player does. The aim bot (or the random one) takes the flicks;
every screen button, the purchase and the merge drag are real clicks and drags.

  play-screens.py PAWNFALL OUT win    a fresh data folder: the loader, the first level won
                                      (the first seed whose aim bot wins it), its win screen and
                                      continue, the home with level 2 (buy a pawn, merge two,
                                      play), the matchmaking search and the next level to its end
  play-screens.py PAWNFALL OUT rounds a level of two rounds won: the next-round popup between them
  play-screens.py PAWNFALL OUT loss   a level lost and quit: the half tally, the level kept
  play-screens.py PAWNFALL OUT tutorial  a fresh data folder: the first-run tutorial played by
                                      drags on the player's piece through its six steps to OK,
                                      the first level, and the home-board tutorial's three
                                      phases (buy, merge, play) into the second level
  play-screens.py PAWNFALL OUT skip   a fresh data folder: the tutorial skipped, the first level
  play-screens.py PAWNFALL OUT bonus  the bonus courses before levels 6 and 8, each to its result

With --shots-dir the game saves pictures into OUT on the way: each tutorial step
(tutorial-N.png), each home-board tutorial phase (home-tutorial-N.png) and each bonus course
waiting and at its result (bonus-L.png, bonus-L-result.png); the run checks they were written.

Every step waits on the game, never on the clock: for the game's next report of its buttons,
and after each click or drag for the event the game writes to its trace when it takes it (the
button's `press`, the `buy`, the `merge`), clicking again when it did not come. The waits are
bounded (generously: a loaded machine plays slowly), so a game that stops answering fails the
run instead of hanging it.

Exit status: 0 checked, 1 a check failed, 77 skipped (no display or no xdotool)."""
import json, os, shutil, sqlite3, subprocess, sys, tempfile, threading, time

RUN_SECONDS = 560  # the whole run (ctest gives 600)
TAKEN_SECONDS = 30  # for the game to take a click or a drag before it is tried again
TRIES = 4


class Failed(Exception):
    pass


def main():
    game, out, mode = sys.argv[1], sys.argv[2], sys.argv[3]
    if not os.environ.get("DISPLAY") or not shutil.which("xdotool"):
        print("play-screens.py: no display or no xdotool; skipped")
        return 77
    os.makedirs(out, exist_ok=True)
    for seed in (5, 1, 2, 3):
        data = tempfile.mkdtemp(prefix="play-screens.")
        try:
            status = run(game, out, mode, data, seed)
        except Failed as e:
            print(f"play-screens.py: {e}", file=sys.stderr)
            status = 1
        finally:
            shutil.rmtree(data, ignore_errors=True)
        if status != 2:
            return status
    print("play-screens.py: no seed played the level the run needs", file=sys.stderr)
    return 1


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=False)


class Game:
    """The running game: its button reports (read from its output on a thread) and its
    event trace (read from the file as it grows)."""

    def __init__(self, args, out, env):
        self.trace_path = os.path.join(out, "events.jsonl")
        if os.path.exists(self.trace_path):
            os.remove(self.trace_path)
        self.log = open(os.path.join(out, "out.txt"), "w")
        # What the script did and when, for a run that fails.
        self.steps = open(os.path.join(out, "steps.txt"), "w")
        self.started = time.monotonic()
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=open(os.path.join(out, "err.txt"), "w"),
                                     text=True, env=env)
        self.reports = []
        self.shots = {}
        self.events = []
        self.lock = threading.Lock()
        self.trace = None
        self.partial = ""
        self.deadline = time.monotonic() + RUN_SECONDS
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.win = None

    def _read(self):
        for line in self.proc.stdout:
            self.log.write(line)
            self.log.flush()
            if line.startswith('{"buttons"'):
                with self.lock:
                    self.reports.append(json.loads(line))
            elif line.startswith("{") and '"shot"' in line:
                shot = json.loads(line)
                with self.lock:
                    self.shots[shot["shot"]] = shot["ok"]

    def poll(self):
        """Takes the trace's new whole lines."""
        if self.trace is None:
            if not os.path.exists(self.trace_path):
                return
            self.trace = open(self.trace_path)
        self.partial += self.trace.read()
        *lines, self.partial = self.partial.split("\n")
        self.events += [json.loads(l) for l in lines if l.strip()]

    def ended(self):
        return self.proc.poll() is not None

    def wait(self, what, cond, seconds=None):
        """Waits until cond() gives something true; None once the game has ended without it."""
        limit = min(self.deadline, time.monotonic() + seconds) if seconds else self.deadline
        while True:
            self.poll()
            got = cond()
            if got:
                return got
            if self.ended():
                self.reader.join(timeout=5)
                self.poll()
                return cond() or None
            if time.monotonic() > limit:
                if seconds and limit < self.deadline:
                    return None
                self.proc.kill()
                raise Failed(f"the game did not {what} in time")
            time.sleep(0.05)

    def report_after(self, seen):
        with self.lock:
            return self.reports[seen] if len(self.reports) > seen else None

    def latest(self):
        with self.lock:
            return self.reports[-1] if self.reports else None

    def shot(self, name, seconds=TAKEN_SECONDS):
        """Waits a while for the game to save a picture; the run's checks say if it never came."""
        def saved():
            with self.lock:
                return name in self.shots
        return self.wait(f"save {name}", saved, seconds)

    def note(self, what):
        self.steps.write(f"{time.monotonic() - self.started:7.2f} {what}\n")
        self.steps.flush()

    def count(self, ev, **match):
        return sum(1 for e in self.events if e["ev"] == ev and all(e.get(k) == v for k, v in match.items()))

    def window(self):
        def found():
            ids = subprocess.run(["xdotool", "search", "--name", "^Pawnfall$"], capture_output=True,
                                 text=True).stdout.split()
            return ids[0] if ids else None
        if self.win is None:
            self.win = self.wait("open its window", found)
        return self.win

    def click(self, name):
        """Clicks a reported button until the game presses it."""
        for _ in range(TRIES):
            report = self.latest()
            if not report or name not in report["buttons"]:
                return False
            before = self.count("press", button=name)
            x, y = report["buttons"][name]
            self.note(f"click {name} at {x},{y}")
            win = self.window()
            # A finger's pace; whether the game took it is read from its trace below.
            xdo("mousemove", "--window", win, x, y - 60)
            time.sleep(0.05)
            xdo("mousemove", "--window", win, x, y)
            time.sleep(0.1)
            xdo("mousedown", 1)
            time.sleep(0.1)
            xdo("mouseup", 1)
            if self.wait(f"press {name}", lambda: self.count("press", button=name) > before, TAKEN_SECONDS):
                return True
        raise Failed(f"{name} was clicked {TRIES} times and never pressed")

    def drag(self, ev, pick):
        """Drags between the two points pick(report) gives until the game writes `ev`."""
        for _ in range(TRIES):
            report = self.latest()
            ends = pick(report) if report else None
            if not ends:
                return False
            before = self.count(ev)
            (ax, ay), (bx, by) = ends
            self.note(f"drag {ax},{ay} to {bx},{by} for {ev}")
            win = self.window()
            xdo("mousemove", "--window", win, ax, ay)
            time.sleep(0.1)
            xdo("mousedown", 1)
            for i in range(1, 13):
                xdo("mousemove", "--window", win, ax + (bx - ax) * i // 12, ay + (by - ay) * i // 12)
                time.sleep(0.04)
            time.sleep(0.2)
            xdo("mouseup", 1)
            if self.wait(ev, lambda: self.count(ev) > before, TAKEN_SECONDS):
                self.note(f"took {ev}")
                return True
        raise Failed(f"a drag was tried {TRIES} times and the game never wrote '{ev}'")


def pawn_pair(report):
    pawns = [p for p in report.get("pawns", []) if p["level"] > 0]
    for i, a in enumerate(pawns):
        for b in pawns[i + 1:]:
            if a["level"] == b["level"]:
                return a["at"], b["at"]
    return None


def tutorial_pull(report):
    step = report.get("tutorial", {})
    return (step["piece"], step["pull"]) if "pull" in step else None


def home_phase(g):
    """The home-board tutorial's phase showing, from its trace (0 none or done)."""
    steps = [e["step"] for e in g.events if e["ev"] == "tutorial" and e.get("scene") == "home"]
    return steps[-1] if steps and steps[-1] in (1, 2, 3) else 0


def prefs(data, saved):
    os.makedirs(os.path.join(data, "prefs"))
    db = sqlite3.connect(os.path.join(data, "prefs", "prefs.db"))
    db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")
    db.executemany("INSERT INTO prefs VALUES (?, 1, ?)", saved)
    db.commit()
    db.close()


def run_bonus(game, out, data, seed):
    """The courses before levels 6 and 8, each from saved progress at that level with its
    bonus still to play: the bot flicks and the pictures are taken; the game is closed once
    the result's picture is saved (the normal level after it is the other modes' matter)."""
    played = []
    for level in (6, 8):
        where = os.path.join(data, str(level))
        os.makedirs(where)
        prefs(where, [("TComplete", 1), ("CurrentLevel", level), ("isHomeTuteOne", 2), ("isHomeTuteOnemerge", 4)])
        args = [game, "--fixed-step", "--uncapped", "--seed", str(seed), "--levels", "1", "--report-buttons",
                "--no-screen-bot", "--data-dir", os.path.join(where, "prefs"), "--events",
                os.path.join(out, "events.jsonl"), "--ads", "never", "--shots-dir", out, "--bot", "aim"]
        env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
        g = Game(args, out, env)
        name = f"bonus-{level}-result.png"
        try:
            g.wait(f"save {name}", lambda: name in g.shots)
        finally:
            if not g.ended():
                g.proc.terminate()
            g.proc.wait()
            g.reader.join(timeout=10)
            g.log.close()
        g.poll()
        results = [e for e in g.events if e["ev"] == "bonus" and e["level"] == level]
        kinds = [e["result"] for e in results]
        for shot in (f"bonus-{level}.png", name):
            if not g.shots.get(shot):
                raise Failed(f"{shot} was not saved")
        if "start" not in kinds or not ({"won", "lost"} & set(kinds)):
            raise Failed(f"the course before level {level} did not start and settle: {kinds}")
        played.append({"level": level, "result": [k for k in kinds if k in ("won", "lost")][0],
                       "coins": results[-1].get("coins")})
    print(json.dumps({"mode": "bonus", "courses": played}))
    return 0


def run(game, out, mode, data, seed):
    """0 checked, 1 a check failed, 2 the bot's level went the other way: another seed."""
    if mode == "bonus":
        return run_bonus(game, out, data, seed)
    levels = 2 if mode in ("win", "tutorial") else 1
    start_level = {"win": 1, "rounds": 29, "loss": 6, "tutorial": 1, "skip": 1}[mode]  # 29: two rounds
    args = [game, "--fixed-step", "--uncapped", "--seed", str(seed), "--levels", str(levels), "--report-buttons",
            "--no-screen-bot", "--data-dir", os.path.join(data, "prefs"), "--events", os.path.join(out, "events.jsonl"),
            "--ads", "never", "--shots-dir", out]  # the screens' own answers: no video offers, no interstitials
    fresh = mode in ("tutorial", "skip")
    # Past the first-run tutorial scene and, where the run starts later, both tutorials
    # and the level's bonus course.
    saved = [] if fresh else [("TComplete", 1)]
    if mode not in ("win", "tutorial", "skip"):
        # Saved progress past the first levels: a level of two rounds, or one to lose.
        saved += [("CurrentLevel", start_level), ("isHomeTuteOne", 2), ("isHomeTuteOnemerge", 4),
                  ("BonusLevelCurrent%d" % start_level, 1)]
    if fresh:
        os.makedirs(os.path.join(data, "prefs"))
    else:
        prefs(data, saved)
    # An opponent the aim bot beats, or one the random flicks cannot.
    args += ["--bot", "random", "--rank", "500"] if mode == "loss" else ["--bot", "aim", "--rank", "0"]
    # The GL driver keeps allocations of its own to the end: a sanitizer build checks the
    # game's memory, not the driver's.
    env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
    g = Game(args, out, env)
    bought = merged = skipped = False
    home = mode in ("win", "tutorial")  # the home-board tutorial is played through
    pressed = []
    answers = ["NextRoundButton", "RateLater", "RewardCollect", "okBtn", "CollectbtnDirect", "continueNoDoublebtn",
               "continueNoSkipbtn", "ExtraPawnNoThanks"]
    seen = 0
    while True:
        # The next set of buttons the game offers, or its end.
        report = g.wait("show its next buttons", lambda: g.report_after(seen))
        if report is None:
            break
        seen += 1
        if g.report_after(seen):
            continue  # a newer set came meanwhile
        g.note("report " + json.dumps(report)[:300])
        buttons = report["buttons"]
        if "tutorial" in report:
            # The first-run tutorial: skipped, ended by OK once it shows, or the step's flick
            # dragged on the player's piece once its target waits.
            step = report["tutorial"]
            if mode == "skip":
                if not skipped and g.click("Skip"):
                    pressed.append("Skip")
                    skipped = True
            elif "Okbtn" in buttons:
                g.shot("tutorial-6.png")
                if g.click("Okbtn"):
                    pressed.append("Okbtn")
            elif "pull" in step:
                g.shot(f"tutorial-{step['step']}.png")
                g.drag("tutorial_shot", tutorial_pull)
            continue
        # The home: play, or while the home-board tutorial asks for a purchase or a merge,
        # the pawn button alone.
        if "PlayButton" in buttons or ("BuyPawn" in buttons and "pawns" in report):
            if mode == "tutorial":
                # Each phase's picture before its step is done: buy, merge, play.
                want = 1 if not bought else 2 if not merged else 3
                if g.wait(f"show phase {want}", lambda: home_phase(g) == want, TAKEN_SECONDS):
                    g.shot(f"home-tutorial-{want}.png")
            if home and not bought and "BuyPawn" in buttons:
                before = g.count("buy", what="pawn")
                if g.click("BuyPawn"):
                    pressed.append("BuyPawn")
                    bought = g.wait("buy the pawn", lambda: g.count("buy", what="pawn") > before, TAKEN_SECONDS)
                    if not bought:
                        raise Failed("BuyPawn was pressed and no pawn was bought")
                continue
            if home and not merged:
                if not pawn_pair(report):
                    continue  # the bought pawn is not on the board's report yet
                merged = g.drag("merge", pawn_pair)
                continue
            if g.click("PlayButton"):
                pressed.append("PlayButton")
            continue
        for name in answers:
            if name in buttons:
                if g.click(name):
                    pressed.append(name)
                break
    g.proc.wait()
    g.reader.join(timeout=10)
    g.log.close()
    if g.proc.returncode != 0:
        print(f"play-screens.py: the game exited with status {g.proc.returncode}", file=sys.stderr)
        return 1
    events = [json.loads(l) for l in open(os.path.join(out, "events.jsonl"))]
    presses = [e["button"] for e in events if e["ev"] == "press"]
    ends = [e for e in events if e["ev"] == "levelend"]
    def check(ok, what):
        if not ok:
            print("play-screens.py: " + what, file=sys.stderr)
            print("play-screens.py: pressed " + " ".join(presses), file=sys.stderr)
            sys.exit(1)
    check(len(ends) == levels, f"{len(ends)} of {levels} levels ended")
    scene = [e for e in events if e["ev"] == "tutorial" and e.get("scene") == "scene"]
    if fresh:
        check(scene and scene[0]["step"] == 1, "a fresh data folder did not open the first-run tutorial")
        finish = [e for e in scene if "end" in e]
        check(len(finish) == 1 and finish[0]["end"] == ("skip" if mode == "skip" else "ok"),
              f"the tutorial did not end once by {'Skip' if mode == 'skip' else 'OK'}: {finish}")
        check(presses and presses[0] == ("Skip" if mode == "skip" else "Okbtn"),
              "the tutorial's button was not the first press")
    else:
        check(not scene, "the tutorial showed with TComplete saved")
    if mode == "skip":
        check(not any(e["ev"] == "tutorial_shot" for e in events), "a tutorial flick was taken before Skip")
    if mode == "tutorial":
        check(sorted({e["step"] for e in scene}) == [1, 2, 3, 4, 5, 6], "the tutorial did not pass its six steps")
        check(all(scene[i]["step"] <= scene[i + 1]["step"] or scene[i + 1]["step"] in (1, 2, 4)
                  for i in range(len(scene) - 1)), "a tutorial step went back other than by a retry")
        phases = [e["step"] for e in events if e["ev"] == "tutorial" and e.get("scene") == "home"]
        check(phases and phases[0] == 1 and 2 in phases and 3 in phases and phases[-1] == 4,
              f"the home-board tutorial did not go through its phases to the end: {phases}")
        names = [f"tutorial-{i}.png" for i in range(1, 7)] + [f"home-tutorial-{i}.png" for i in (1, 2, 3)]
        for name in names:
            check(g.shots.get(name) and os.path.getsize(os.path.join(out, name)) > 0, f"{name} was not saved")
    if ends[0]["result"] != ("loss" if mode == "loss" else "win") and mode != "skip":
        print(f"play-screens.py: seed {seed}: the first level ended in a {ends[0]['result']}; another seed")
        return 2
    check(all(p in presses for p in pressed), "a click did not reach its button")
    if home:
        check(any(e["ev"] == "buy" and e["what"] == "pawn" for e in events), "no pawn was bought")
        check(any(e["ev"] == "merge" for e in events), "no two pawns were merged")
        for b in ["continueNoDoublebtn", "BuyPawn", "PlayButton"]:
            check(b in presses, f"{b} was never pressed")
        check(presses.index("continueNoDoublebtn") < presses.index("PlayButton"), "play came before the first level's end")
        shown = [e["name"] for e in events if e["ev"] == "screen" and e["shown"]]
        for s in ["GamePlayScreen", "GameOverScreen", "StartScreen", "MatchMaking"]:
            check(s in shown, f"{s} never showed")
        homes = [e for e in events if e["ev"] == "home"]
        check(any(h["level"] == 2 for h in homes), "the first level's win did not bring the home with level 2")
        check(len([e for e in events if e["ev"] == "reload"]) >= 1, "the first level's end did not reload the scene")
    elif mode == "skip":
        db = sqlite3.connect(os.path.join(data, "prefs", "prefs.db"))
        done = db.execute("SELECT value FROM prefs WHERE key = 'TComplete'").fetchone()
        check(done and done[0] == 1, "Skip did not save the tutorial as done")
        check(any(e["ev"] == "screen" and e["name"] == "GamePlayScreen" and e["shown"] for e in events),
              "the first level did not follow the tutorial")
    elif mode == "rounds":
        shown = [e["name"] for e in events if e["ev"] == "screen" and e["shown"]]
        check("NextRoundPopUp" in shown, "the next-round popup never showed")
        check("NextRoundButton" in presses, "the next-round popup's button was never pressed")
        check("continueNoDoublebtn" in presses, "the win screen's continue was never pressed")
        check(len([e for e in events if e["ev"] == "round"]) >= 2, "fewer than two rounds were played")
        check(presses.index("NextRoundButton") < presses.index("continueNoDoublebtn"),
              "the next round came after the level's end")
    else:
        check(ends[0]["result"] == "loss", "the level was not lost")
        check("continueNoSkipbtn" in presses, "the loss screen's way on was never pressed")
        pays = [e for e in events if e["ev"] == "pay"]
        check(len(pays) <= 1 and all(p["why"] == "quit" and p["amount"] == ends[0]["tally"] // 2 for p in pays),
              "quitting paid something other than half the tally once")
        db = sqlite3.connect(os.path.join(data, "prefs", "prefs.db"))
        level = db.execute("SELECT value FROM prefs WHERE key = 'CurrentLevel'").fetchone()[0]
        check(level == 6, f"the lost level moved the saved level to {level}")
    print(json.dumps({"mode": mode, "levels": [e["result"] for e in ends], "pressed": pressed}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
