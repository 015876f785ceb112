#!/usr/bin/env python3
"""Plays whole levels in the game's window with a real X11 pointer (xdotool): the game
prints where its pressable buttons and the board's pawns are (--report-buttons), and
this presses them as a player does. The aim bot (or the random one) takes the flicks;
every screen button, the purchase and the merge drag are real clicks and drags.

  play-screens.py PAWNFALL OUT win    a fresh data folder: the loader, the first level won
                                      (the first seed whose aim bot wins it), its win screen and
                                      continue, the home with level 2 (buy a pawn, merge two,
                                      play), the matchmaking search and the next level to its end
  play-screens.py PAWNFALL OUT loss   a level lost and quit: the half tally, the level kept

Exit status: 0 checked, 1 a check failed, 77 skipped (no display or no xdotool)."""
import json, os, shutil, sqlite3, subprocess, sys, tempfile, time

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
        finally:
            shutil.rmtree(data, ignore_errors=True)
        if status != 2:
            return status
    print("play-screens.py: no seed played the level the run needs", file=sys.stderr)
    return 1

def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=False)

def click(win, at):
    x, y = at
    xdo("mousemove", "--window", win, x, y - 60)
    time.sleep(0.05)
    xdo("mousemove", "--window", win, x, y)
    time.sleep(0.1)
    xdo("mousedown", 1)
    time.sleep(0.1)
    xdo("mouseup", 1)

def drag(win, a, b):
    xdo("mousemove", "--window", win, a[0], a[1])
    time.sleep(0.1)
    xdo("mousedown", 1)
    for i in range(1, 13):
        xdo("mousemove", "--window", win, a[0] + (b[0] - a[0]) * i // 12, a[1] + (b[1] - a[1]) * i // 12)
        time.sleep(0.04)
    time.sleep(0.2)
    xdo("mouseup", 1)

def run(game, out, mode, data, seed):
    """0 checked, 1 a check failed, 2 the bot's level went the other way: another seed."""
    levels = 2 if mode == "win" else 1
    args = [game, "--fixed-step", "--uncapped", "--seed", str(seed), "--levels", str(levels), "--report-buttons",
            "--no-screen-bot", "--data-dir", os.path.join(data, "prefs"), "--events", os.path.join(out, "events.jsonl"),
            "--ads", "never"]  # the screens' own answers: no video offers, no interstitials
    if mode == "win":
        args += ["--bot", "aim", "--rank", "0"]
    else:
        # Saved progress past the first levels, and an opponent the random flicks cannot beat.
        os.makedirs(os.path.join(data, "prefs"))
        db = sqlite3.connect(os.path.join(data, "prefs", "prefs.db"))
        db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")
        db.executemany("INSERT INTO prefs VALUES (?, 1, ?)", [("CurrentLevel", 6), ("isHomeTuteOne", 2)])
        db.commit()
        db.close()
        args += ["--bot", "random", "--rank", "500"]
    log = open(os.path.join(out, "out.txt"), "w")
    # The GL driver keeps allocations of its own to the end: a sanitizer build checks the
    # game's memory, not the driver's.
    env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=open(os.path.join(out, "err.txt"), "w"), text=True,
                            env=env)
    win = None
    bought = merged = False
    pressed = []
    deadline = time.time() + 540
    answers = ["NextRoundButton", "RateLater", "RewardCollect", "okBtn", "CollectbtnDirect", "continueNoDoublebtn",
               "continueNoSkipbtn", "ExtraPawnNoThanks"]
    for line in proc.stdout:
        log.write(line)
        log.flush()
        if time.time() > deadline:
            proc.kill()
            print("play-screens.py: the game did not end in time", file=sys.stderr)
            return 1
        if not line.startswith('{"buttons"'):
            continue
        report = json.loads(line)
        buttons = report["buttons"]
        while win is None:
            found = subprocess.run(["xdotool", "search", "--name", "^Pawnfall$"], capture_output=True, text=True).stdout.split()
            win = found[0] if found else None
            if win is None:
                time.sleep(0.2)
        if "PlayButton" in buttons:
            pawns = [p for p in report.get("pawns", []) if p["level"] > 0]
            if mode == "win" and not bought and "BuyPawn" in buttons:
                click(win, buttons["BuyPawn"])
                bought = True
                pressed.append("BuyPawn")
                continue
            pair = None
            for i, a in enumerate(pawns):
                for b in pawns[i + 1:]:
                    if a["level"] == b["level"]:
                        pair = (a, b)
            if mode == "win" and not merged and pair:
                drag(win, pair[0]["at"], pair[1]["at"])
                merged = True
                continue
            click(win, buttons["PlayButton"])
            pressed.append("PlayButton")
            continue
        for name in answers:
            if name in buttons:
                click(win, buttons[name])
                pressed.append(name)
                break
    proc.wait()
    log.close()
    if proc.returncode != 0:
        print(f"play-screens.py: the game exited with status {proc.returncode}", file=sys.stderr)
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
    if ends[0]["result"] != ("win" if mode == "win" else "loss"):
        print(f"play-screens.py: seed {seed}: the first level ended in a {ends[0]['result']}; another seed")
        return 2
    check(all(p in presses for p in pressed), "a click did not reach its button")
    if mode == "win":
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
