#!/usr/bin/env python3
"""The whole game from the intro to the high-score screen and the exit, played through the real X path.

Starts the built executable on a private Xvfb display with the test-support switches (phase
trace, autopilot, fixed frame time), gives its window focus, clicks the buttons where the
content's UI.ini places them and writes a screenshot of every screen into <bin>/../e2e-screens.
Waits are generous; a hang fails with the last screenshot. At the end every screenshot is checked
(not uniform, not the same as the one before, little of the missing-texture colour) and so are the
saves (read by save_report with the game's own readers).

With --kills the robustness run instead: the game is killed (SIGKILL) once the profile is created
and again once the tournament result is up; each restart must find what was saved.

Usage: e2e_journey.py <bin dir> <source dir> <save_report> [--kills]
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

BIN, SRC, SAVE_REPORT = (os.path.abspath(a) for a in sys.argv[1:4])
KILLS = "--kills" in sys.argv[4:]
SCREENS = os.path.join(os.path.dirname(BIN.rstrip("/")), "e2e-kill-screens" if KILLS else "e2e-screens")
WIDTH, HEIGHT = 1024, 768
NAME = "Pilot"
# The colour the test build draws a missing texture in (KORV_TEST_MARK_MISSING_TEXTURES).
PLACEHOLDER = "#FF00FF"

# Children whose x and y count from a parent window (the rest are placed on the screen).
PARENTS = {
    "MainMenu_": "MainMenu_Window",
    "SinglePlayer_": "SinglePlayer_Window",
    "Campaign_": "Campaign_Window",
    "PLAYGAME_": "IN_GAME_MENU",
    "CREATEPROFILE_": "CreateProfile_CreateProfileWnd",
    "CreateProfile_": "CreateProfile_CreateProfileWnd",
    "ChooseProfile_ProfileList": "ChooseProfile_Window",
    "Confirmation_": "Confirmation_Window",
}


def read_components():
    values, sizes, section = {}, {}, None
    with open(os.path.join(SRC, "content/Config/Main/UI.ini"), encoding="utf-8") as ini:
        for line in ini:
            line = line.strip()
            if not line or line.startswith(";"):
                continue
            if line.startswith("["):
                section = line[1:-1]
                continue
            key, _, value = line.partition("=")
            if section == "Components" and "$" not in key:
                values[key] = value.split(",")
            elif section and section.startswith("Button_") and key in ("Width", "Height"):
                sizes.setdefault(section[len("Button_"):], {})[key] = int(value)
    return values, sizes


COMPONENTS, BUTTONS = read_components()


def centre(name):
    """Screen centre of a component, from its own rectangle and its parent's place."""
    fields = COMPONENTS[name]
    x, y = int(fields[1]), int(fields[2])
    skin = fields[0]
    if skin in BUTTONS:
        w, h = BUTTONS[skin]["Width"], BUTTONS[skin]["Height"]
    else:
        w, h = int(fields[3]), int(fields[4]) if len(fields) > 4 else 24
    for prefix, parent in PARENTS.items():
        if name.startswith(prefix) and name != parent:
            px, py = centre_origin(parent)
            x, y = x + px, y + py
            break
    return x + w // 2, y + h // 2


def centre_origin(name):
    fields = COMPONENTS[name]
    return int(fields[1]), int(fields[2])


class Failure(Exception):
    pass


class Game:
    """One run of the executable: its phase trace and log, read on a thread."""

    def __init__(self, env, log):
        self.phases = []
        self.lines = []
        self.log = log
        self.process = subprocess.Popen([os.path.join(BIN, "korvathane"), "--windowed"], cwd=BIN, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stderr:
            self.lines.append(line)
            self.log.append(line)
            LIVE_LOG.write(line)
            LIVE_LOG.flush()
            match = re.match(r"phase: (\w+)", line)
            if match:
                self.phases.append(match.group(1))

    def top(self):
        return self.phases[-1] if self.phases else None

    def kill(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        self.reader.join(10)


LIVE_LOG = None  # the game's log as it comes, beside the screenshots


def xdo(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout.strip()


def magick(*args):
    return subprocess.run(list(args), capture_output=True, text=True)


class Driver:
    """Clicks, keys, waits and screenshots against one game at a time."""

    def __init__(self, env, display, docs):
        self.env, self.display, self.docs = env, display, docs
        self.game = None
        self.window = None
        self.shots = []
        self.log = []

    # ---- the process -----------------------------------------------------------------------

    def start(self):
        self.game = Game(self.env, self.log)
        self.window = None
        time.sleep(3.0)
        self.focus()

    def kill(self):
        self.game.kill()
        self.log.append("-- killed --\n")

    def finish(self):
        """Waits for the game to end by itself; its exit status."""
        try:
            return self.game.process.wait(120)
        except subprocess.TimeoutExpired:
            self.fail("the game did not end")

    # ---- failing ---------------------------------------------------------------------------

    def write_log(self):
        with open(os.path.join(SCREENS, "game.log"), "w", encoding="utf-8") as log:
            log.write("".join(self.log))

    def fail(self, why):
        if self.game and self.game.process.poll() is None:
            self.shot("failure", checked=False)
        self.write_log()
        print("FAILED:", why, flush=True)
        if self.game:
            print("phases:", self.game.phases, flush=True)
        print("".join(self.log[-40:]), flush=True)
        raise Failure(why)

    # ---- input and screens -----------------------------------------------------------------

    def focus(self):
        if not self.window:
            found = xdo(self.env, "search", "--sync", "--onlyvisible", "--name", "Korvathane").split()
            self.window = found[0] if found else None
        if self.window:
            xdo(self.env, "windowfocus", "--sync", self.window)

    def shot(self, label, checked=True):
        path = os.path.join(SCREENS, "%02d-%s.png" % (len(self.shots) + 1, label))
        subprocess.run(["import", "-display", self.display, "-window", "root", path], env=self.env,
                       capture_output=True)
        self.shots.append((path, checked))
        print("screen:", path, flush=True)

    def shot_when_drawn(self, label, limit=30.0):
        """A screen that fades in from black (the intro movie) is taken once it shows something."""
        probe = os.path.join(SCREENS, "probe.png")
        deadline = time.time() + limit
        while time.time() < deadline:
            subprocess.run(["import", "-display", self.display, "-window", "root", probe], env=self.env,
                           capture_output=True)
            spread = magick("convert", probe, "-colorspace", "gray", "-format", "%[fx:standard_deviation]",
                            "info:").stdout
            if float(spread or 0) >= 0.02:
                break
            time.sleep(0.3)
        if os.path.exists(probe):
            os.remove(probe)
        self.shot(label)

    def wait_phase(self, name, limit=120.0, poke=None, settle=1.5):
        deadline = time.time() + limit
        while self.game.top() != name:
            if self.game.process.poll() is not None:
                self.fail("the game ended while waiting for %s" % name)
            if time.time() > deadline:
                self.fail("no %s" % name)
            if poke:
                poke()
            time.sleep(0.5)
        time.sleep(settle)  # fades done

    def wait_log(self, pattern, since, limit=120.0):
        """Waits for a log line matching the pattern among the lines after the first `since`."""
        deadline = time.time() + limit
        while not any(re.match(pattern, line) for line in self.game.lines[since:]):
            if self.game.process.poll() is not None:
                self.fail("the game ended while waiting for %r" % pattern)
            if time.time() > deadline:
                self.fail("no %r in the log" % pattern)
            time.sleep(0.5)

    def to_screen(self, x, y):
        # The UI box keeps the 1024 x 768 aspect, centred in the window, scaled to fit it.
        self.focus()
        info = subprocess.run(["xwininfo", "-name", "Korvathane"], env=self.env, capture_output=True,
                              text=True).stdout
        values = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)",
                                 info, re.M))
        if len(values) < 4:
            self.fail("no geometry for the game window")
        wx, wy = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
        ww, wh = int(values["Width"]), int(values["Height"])
        scale = min(ww / WIDTH, wh / HEIGHT)
        ox, oy = wx + (ww - WIDTH * scale) / 2, wy + (wh - HEIGHT * scale) / 2
        return str(int(ox + x * scale)), str(int(oy + y * scale))

    def press_at(self, x, y):
        xdo(self.env, "mousemove", "--sync", *self.to_screen(x, y))
        time.sleep(0.2)
        xdo(self.env, "mousedown", "1")
        time.sleep(0.3)
        xdo(self.env, "mouseup", "1")
        time.sleep(0.5)

    def click(self, name):
        self.press_at(*centre(name))

    def click_to(self, name, phase, limit=120.0, tries=4):
        """Clicks until the phase is up: a click in a fade or a screen's first frames is lost."""
        for _ in range(tries):
            self.click(name)
            deadline = time.time() + 8.0
            while time.time() < deadline and self.game.top() != phase and self.game.process.poll() is None:
                time.sleep(0.5)
            if self.game.top() == phase:
                break
        self.wait_phase(phase, limit)

    def key(self, name):
        self.focus()
        xdo(self.env, "key", name)

    # ---- the saves -------------------------------------------------------------------------

    def saves(self):
        """What save_report reads from the save folder, one fact a line."""
        folder = save_folder(self.docs)
        if not folder:
            return []
        result = subprocess.run([SAVE_REPORT, folder], capture_output=True, text=True)
        return result.stdout.splitlines()

    def expect_saves(self, *facts):
        held = self.saves()
        for fact in facts:
            if not any(re.fullmatch(fact, line) for line in held):
                self.fail("the saves lack %r; they hold %s" % (fact, held))


def save_folder(docs):
    """The folder that holds profiles.sav under the documents folder."""
    for root, _, files in os.walk(docs):
        if "profiles.sav" in files:
            return root
    return None


# ---- the route -------------------------------------------------------------------------------


def intro_to_chooser(d):
    d.wait_phase("CIntroPhase", 60)
    d.shot_when_drawn("intro")
    # Space skips each intro movie; the splash and the legal text follow.
    d.wait_phase("CChooseProfilePhase", 240, poke=lambda: d.key("space"))
    d.shot("chooser")


def create_profile(d):
    d.click_to("CHOOSEPROFILE_CREATE_PROFILE_BUTTON", "CCreateProfilePhase")
    d.focus()
    xdo(d.env, "type", "--delay", "120", NAME)
    time.sleep(0.5)
    d.shot("create-page")
    d.click("CREATEPROFILE_OK_BUTTON")
    d.wait_phase("CChooseProfilePhase")


def choose_profile(d):
    list_x, list_y = centre_origin("ChooseProfile_Window")
    row = COMPONENTS["ChooseProfile_ProfileList"]
    d.press_at(list_x + int(row[1]) + 40, list_y + int(row[2]) + 24)  # the first row, under the header
    d.click_to("CHOOSEPROFILE_OK_BUTTON", "CMainMenuPhase")


def tournament_one(d, pause):
    """Main menu to the tournament result screen of tournament 1 on Easy."""
    d.shot("main-menu")
    d.click("MainMenu_SinglePlayer_Button")
    time.sleep(1.0)
    d.click_to("SinglePlayer_Tournament_Button", "CCampaignPhase")
    d.shot("campaign")
    d.click_to("Campaign_EasyButton", "CTournamentPhase")
    d.shot("tournament-page")
    d.click_to("Tournament_EnterButton", "CShipyardPhase", 180)
    d.shot("shipyard")
    for race in (1, 2):
        if race == 1:
            d.click_to("Shopping_StartRace_Button", "CLoadMapPhase", 180)
        d.wait_phase("CLoadMapPhase", 180)
        time.sleep(10.0)
        d.shot("loading-%d" % race)
        # A key bound to nothing in the race: the loading screen does not consume it.
        since = len(d.game.lines)
        d.wait_phase("CPlayGamePhase", 240, poke=lambda: d.key("b"))
        d.wait_log(r"race: state 3", since)  # the countdown: the race is on screen
        time.sleep(1.0)
        d.shot("race-%d-start" % race)
        if race == 1 and pause:
            # The countdown ignores Escape: press until the menu is up.
            d.wait_phase("CInGameMenuPhase", 60, poke=lambda: d.key("Escape"))
            d.shot("pause-menu")
            d.click("PLAYGAME_RESUME_BUTTON")
            d.wait_phase("CPlayGamePhase", 30)
            time.sleep(2.0)
            d.shot("race-1-mid")
        d.wait_phase("CEndGamePhase", 900)
        time.sleep(3.0)
        d.shot("results-%d" % race)
        d.click("STATISTICS_BACK_BUTTON")  # CONTINUE, then END TOURNAMENT
    d.wait_phase("CTournamentStatisticsPhase", 120, settle=3.0)
    d.shot("tournament-result")


def won_facts():
    return ("profile %s current" % NAME, "flag %s TournamentsWonD0 1" % NAME, "flag %s TournamentsD0 2" % NAME,
            "flag %s ShipsD0 2" % NAME, r"highscore 0 1 \d+ %s \d+ [\d.]+" % NAME)


def high_scores(d):
    d.click_to("MainMenu_HighScore_Button", "CHighscorePhase")
    d.shot("high-scores")
    d.click_to("Highscores_Back_Button", "CMainMenuPhase")


def exit_game(d):
    d.click_to("MainMenu_Exit_Button", "CConfirmationPhase")
    d.shot("confirmation")
    d.click("Confirmation_Yes_Button")
    status = d.finish()
    if status != 0:
        d.fail("the game ended with status %s" % status)


def journey(d):
    d.start()
    intro_to_chooser(d)
    create_profile(d)
    choose_profile(d)
    tournament_one(d, pause=True)
    d.click_to("Tournament_Statistic_BackButton", "CTournamentPhase")
    d.shot("tournament-page-after")
    d.click_to("Tournament_BackButton", "CCampaignPhase")
    d.click_to("Campaign_BackButton", "CMainMenuPhase")
    high_scores(d)
    d.click_to("MainMenu_Credits_Button", "CClassicCreditsPhase")
    time.sleep(4.5)  # the first blocks roll in
    d.shot("credits")
    d.wait_phase("CMainMenuPhase", 30, poke=lambda: d.key("Escape"))
    exit_game(d)
    d.expect_saves(*won_facts())


def kills(d):
    d.start()
    intro_to_chooser(d)
    create_profile(d)
    d.kill()
    d.expect_saves("profile %s" % NAME)
    # Saved but never made current: the chooser lists it, and it is chosen again.
    d.start()
    intro_to_chooser(d)
    choose_profile(d)
    tournament_one(d, pause=False)
    d.kill()
    d.expect_saves(*won_facts())
    # Current now: the main menu at once, and the high score is there.
    d.start()
    d.wait_phase("CMainMenuPhase", 240, poke=lambda: d.key("space"))
    d.shot("main-menu-again")
    high_scores(d)
    exit_game(d)


# ---- the checks at the end -------------------------------------------------------------------


def check_screens(d):
    problems = []
    solid = os.path.join(SCREENS, "placeholder.png")
    previous = None
    for path, checked in d.shots:
        if not checked:
            continue
        size = magick("identify", "-format", "%w %h", path).stdout.split()
        if len(size) != 2:
            problems.append("%s: not an image" % path)
            continue
        pixels = int(size[0]) * int(size[1])
        spread = float(magick("convert", path, "-colorspace", "gray", "-format", "%[fx:standard_deviation]",
                              "info:").stdout or 0)
        if spread < 0.01:
            problems.append("%s: uniform (spread %.4f)" % (os.path.basename(path), spread))
        if previous:
            changed = magick("compare", "-metric", "AE", "-fuzz", "2%", path, previous, "null:").stderr
            if int(float(changed.split()[0] if changed else 0)) < pixels // 1000:
                problems.append("%s: the same as the screen before" % os.path.basename(path))
        magick("convert", "-size", "%sx%s" % tuple(size), "xc:" + PLACEHOLDER, solid)
        other = magick("compare", "-metric", "AE", "-fuzz", "1%", path, solid, "null:").stderr
        placeholder = pixels - int(float(other.split()[0] if other else pixels))
        if placeholder > pixels // 100:
            problems.append("%s: %.1f %% missing-texture colour" % (os.path.basename(path),
                                                                   100.0 * placeholder / pixels))
        previous = path
    if os.path.exists(solid):
        os.remove(solid)
    return problems


def check_log_and_folder(d):
    problems = []
    missing = sorted({line.strip() for line in d.log
                      if line.startswith("MISSING") or line.startswith("OvSoundBuffer: Cannot create")})
    if missing:
        problems.append("missing resources:\n  " + "\n  ".join(missing))
    folder = save_folder(d.docs)
    if folder:
        left = [name for name in os.listdir(folder) if name.endswith(".tmp")]
        if left:
            problems.append("temporary files left in the save folder: %s" % left)
    return problems


def main():
    global LIVE_LOG
    shutil.rmtree(SCREENS, ignore_errors=True)
    os.makedirs(SCREENS)
    LIVE_LOG = open(os.path.join(SCREENS, "live.log"), "w", encoding="utf-8")
    home = tempfile.mkdtemp(prefix="korv-e2e-")
    docs = os.path.join(home, "docs")
    runtime = os.path.join(home, "run")
    os.makedirs(docs)
    os.makedirs(runtime, mode=0o700)
    # Xvfb picks a free display itself and writes its number to the pipe.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT),
                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        display = ":" + numbers.readline().strip()
    if display == ":":
        print("FAILED: Xvfb did not start", flush=True)
        return 1
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime, KORV_DOCUMENTS_DIR=docs,
               KORV_NO_MESSAGE_BOX="1", KORV_TEST_PHASE_TRACE="1", KORV_TEST_AUTOPILOT="1",
               KORV_TEST_FIXED_FRAME_TIME="1", KORV_TEST_MARK_MISSING_TEXTURES="1", ALSOFT_DRIVERS="null",
               # As every test runs under the sanitizers: system libraries' leaks are not ours.
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
               LSAN_OPTIONS="suppressions=%s:print_suppressions=0" % os.path.join(SRC, "tests/lsan.supp"),
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    env.pop("SDL_VIDEODRIVER", None)
    driver = Driver(env, display, docs)
    began = time.time()
    try:
        (kills if KILLS else journey)(driver)
        problems = check_screens(driver) + check_log_and_folder(driver)
    except Failure:
        return 1
    finally:
        if driver.game:
            driver.game.kill()
        xvfb.kill()
        driver.write_log()
    print("phases:", driver.game.phases, flush=True)
    print("took %.0f s" % (time.time() - began), flush=True)
    if problems:
        print("FAILED:\n" + "\n".join(problems), flush=True)
        return 1
    shutil.rmtree(home, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
