#pragma once

class CPlayGamePhase;

// Connects the race phase to the front end: the live key bindings fill the control record and
// give the camera keys, the phase fader hides the race's screen changes.
void ConnectRaceToFrontEnd(CPlayGamePhase& race);
