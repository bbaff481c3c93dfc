// The scripted UI seam of the test programs, for tests in the same process: script answers
// before the code asks, read back what it asked. Programs under test started from outside
// take their script from the file named by KOVRA_UI_SCRIPT and append their questions to the
// file named by KOVRA_UI_RECORD (frontend/ui/README.md).
#pragma once

#include "frontend/ui/ui_script.h"

namespace ui {

// The process's script: loaded from KOVRA_UI_SCRIPT on first use.
Script& ScriptedSession();

}  // namespace ui
