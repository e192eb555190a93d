#pragma once

class CPlayGamePhase;

// Connects the race phase to the front end: the live key bindings fill the control record and
// give the camera keys, the phase fader hides the race's screen changes.
void ConnectRaceToFrontEnd(CPlayGamePhase& race);

// Everything the race needs from the front end before the loading screen hands over: the above,
// the crafts' maker, the HUD, the loading screen for the race's initial wait, and the way back
// to the menus when the race is left.
void ConnectRaceToLoadingScreen(CPlayGamePhase& race);
