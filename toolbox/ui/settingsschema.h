#pragma once

class PersistedValues;
class TfrmMain;

// Every value the toolbox keeps in its settings file, in the one order they are written
// at exit and read at start-up: the documented sections first (APP, WINDOWS, EDT, EDIT,
// RG), then the toolbox's own (LCD, NTC, DISPLAY_IMAGE).
void AddToolboxSettings(PersistedValues& values, TfrmMain& window);
