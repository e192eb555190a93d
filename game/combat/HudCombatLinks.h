#pragma once

class CMainGameInterface;

// Lets the HUD read the combat: weapon pictures and fire rates, the safety lock, the weapon
// locked on a craft, the crafts' live weapons for their markers and the bolt aim for the
// crosshair.
void ConnectHudToCombat(CMainGameInterface& hud);
