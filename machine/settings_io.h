// Loading the settings globals (settings.h) and the ROM list from a store, and saving them.
#pragma once

class CUserProfile;

// The store: under -autorun the ini file named on the command line; otherwise ".\Kovra.ini" when
// it opens, else the registry. A store that does not open gives every setting its default.
void LoadSettings();

// Both stores get the same contents; nothing under -autorun. The ini file is written as a new
// file beside the old one, which it replaces only when it was written. False when a store could
// not be written.
bool SaveSettings();

// Every setting from and to an open store, section by section, with the rules at load that keep
// each value inside the range its readers can take.
void ReadSettings(CUserProfile& store);
void WriteSettings(CUserProfile& store);
