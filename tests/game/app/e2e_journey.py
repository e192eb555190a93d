#!/usr/bin/env python3
"""The whole game from the intro to a high-score entry, played through the real X path.

Starts the built executable on a private Xvfb display with the test-support switches (phase
trace, autopilot), gives its window focus, clicks the buttons where the content's UI.ini places
them and writes a screenshot of every screen into <bin>/../e2e-screens. Waits are generous; a
hang fails with the last screenshot. Usage: e2e_journey.py <bin dir> <source dir>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

BIN, SRC = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SCREENS = os.path.join(os.path.dirname(BIN.rstrip("/")), "e2e-screens")
WIDTH, HEIGHT = 1024, 768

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


class Game:
    def __init__(self, env):
        self.phases = []
        self.lines = []
        self.process = subprocess.Popen([os.path.join(BIN, "korvathane"), "--windowed"], cwd=BIN, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        self.env = env

    def _read(self):
        for line in self.process.stderr:
            self.lines.append(line)
            match = re.match(r"phase: (\w+)", line)
            if match:
                self.phases.append(match.group(1))

    def top(self):
        return self.phases[-1] if self.phases else None


def xdo(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout.strip()


def main():
    shutil.rmtree(SCREENS, ignore_errors=True)
    os.makedirs(SCREENS)
    home = tempfile.mkdtemp(prefix="korv-e2e-")
    docs = os.path.join(home, "docs")
    runtime = os.path.join(home, "run")
    os.makedirs(docs)
    os.makedirs(runtime, mode=0o700)
    display = ":%d" % (90 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT), "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime, KORV_DOCUMENTS_DIR=docs,
               KORV_NO_MESSAGE_BOX="1", KORV_TEST_PHASE_TRACE="1", KORV_TEST_AUTOPILOT="1", ALSOFT_DRIVERS="null")
    env.pop("SDL_VIDEODRIVER", None)
    try:
        return journey(env, display, xvfb)
    finally:
        xvfb.kill()


def journey(env, display, xvfb):
    game = Game(env)
    try:
        return play(game, env, display, xvfb)
    finally:
        if game.process.poll() is None:
            game.process.kill()


def play(game, env, display, xvfb):
    shot_number = [0]
    window = [None]

    def focus():
        if not window[0]:
            found = xdo(env, "search", "--sync", "--onlyvisible", "--name", "Korvathane").split()
            window[0] = found[0] if found else None
        if window[0]:
            xdo(env, "windowfocus", "--sync", window[0])

    def shot(label):
        shot_number[0] += 1
        path = os.path.join(SCREENS, "%02d-%s.png" % (shot_number[0], label))
        subprocess.run(["import", "-display", display, "-window", "root", path], env=env, capture_output=True)
        print("screen:", path, flush=True)

    def fail(why):
        shot("failure")
        print("FAILED:", why, "; phases:", game.phases, flush=True)
        with open(os.path.join(SCREENS, "game.log"), "w", encoding="utf-8") as log:
            log.write("".join(game.lines))
        print("".join(game.lines[-40:]), flush=True)
        game.process.kill()
        xvfb.kill()
        sys.exit(1)

    def wait_phase(name, limit=120.0, poke=None):
        deadline = time.time() + limit
        while game.top() != name:
            if game.process.poll() is not None:
                fail("the game ended while waiting for %s" % name)
            if time.time() > deadline:
                fail("no %s" % name)
            if poke:
                poke()
            time.sleep(0.5)
        time.sleep(1.5)  # fades done

    def to_screen(x, y):
        # The UI box keeps the 1024 x 768 aspect, centred in the window, scaled to fit it.
        focus()
        info = subprocess.run(["xwininfo", "-name", "Korvathane"], env=env, capture_output=True, text=True).stdout
        values = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)", info, re.M))
        if len(values) < 4:
            fail("no geometry for the game window")
        wx, wy = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
        ww, wh = int(values["Width"]), int(values["Height"])
        scale = min(ww / WIDTH, wh / HEIGHT)
        ox, oy = wx + (ww - WIDTH * scale) / 2, wy + (wh - HEIGHT * scale) / 2
        return str(int(ox + x * scale)), str(int(oy + y * scale))

    def press_at(x, y):
        xdo(env, "mousemove", "--sync", *to_screen(x, y))
        time.sleep(0.2)
        xdo(env, "mousedown", "1")
        time.sleep(0.3)
        xdo(env, "mouseup", "1")
        time.sleep(0.5)

    def click(name):
        press_at(*centre(name))

    def key(name):
        focus()
        xdo(env, "key", name)

    time.sleep(3.0)
    focus()
    wait_phase("CIntroPhase", 60)
    shot("intro")
    wait_phase("CChooseProfilePhase", 180, poke=lambda: key("space"))
    shot("chooser")
    click("CHOOSEPROFILE_CREATE_PROFILE_BUTTON")
    wait_phase("CCreateProfilePhase")
    focus()
    xdo(env, "type", "--delay", "120", "Pilot")
    time.sleep(0.5)
    shot("create-page")
    click("CREATEPROFILE_OK_BUTTON")
    wait_phase("CChooseProfilePhase")
    list_x, list_y = centre_origin("ChooseProfile_Window")
    row = COMPONENTS["ChooseProfile_ProfileList"]
    press_at(list_x + int(row[1]) + 40, list_y + int(row[2]) + 24)  # the first row, under the header
    click("CHOOSEPROFILE_OK_BUTTON")
    wait_phase("CMainMenuPhase")
    shot("main-menu")
    click("MainMenu_SinglePlayer_Button")
    time.sleep(1.0)
    click("SinglePlayer_Tournament_Button")
    wait_phase("CCampaignPhase")
    shot("campaign")
    click("Campaign_EasyButton")
    wait_phase("CTournamentPhase")
    shot("tournament-page")
    click("Tournament_EnterButton")
    wait_phase("CShipyardPhase", 180)
    shot("shipyard")
    click("Shopping_StartRace_Button")
    for race in (1, 2):
        wait_phase("CLoadMapPhase", 180)
        time.sleep(10.0)
        shot("loading-%d" % race)
        wait_phase("CPlayGamePhase", 240, poke=lambda: key("b"))
        shot("race-%d-start" % race)
        if race == 1:
            # The countdown ignores Escape: press until the menu is up.
            wait_phase("CInGameMenuPhase", 30, poke=lambda: key("Escape"))
            shot("pause-menu")
            click("PLAYGAME_RESUME_BUTTON")
            wait_phase("CPlayGamePhase", 30)
            time.sleep(2.0)
            shot("race-1-mid")
        wait_phase("CEndGamePhase", 600)
        time.sleep(3.0)
        shot("results-%d" % race)
        click("STATISTICS_BACK_BUTTON")
    wait_phase("CTournamentStatisticsPhase", 120)
    shot("tournament-result")
    print("phases:", game.phases, flush=True)
    game.process.kill()
    xvfb.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
