// machine_run's host: no window, display, sound device or input device, and nothing pacing the
// run. The keyboard is what the key script holds down; message boxes and the on-screen notices
// are printed on standard error ("caption: text", "notice: text"), and a yes-or-no question is
// answered yes; screenshots and the sound recording go through the emulator's own writers
// (host_io/capture/). There are no settings stores: machine_run keeps no settings, and a
// store asked for stops the program with the call's name.
#pragma once

#include "tools/machine_run/key_script.h"

// The host keyboard the key script types on: each keyboard poll takes its changes, in their
// order.
extern ScriptKeyboard g_HeadlessKeyboard;

// Connects the headless host as the machine's host, with the front end's key map (the arrow keys
// as the ST's cursor keys).
void ConnectHeadlessHost();
