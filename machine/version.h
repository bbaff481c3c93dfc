// The program's name and version as it shows them: the window's title, the disk browser's
// version line, the pages' and start-up's questions, the snapshot's title and the recorded
// sound's note.
#pragma once

constexpr const char* kVersionText = "Kovra v2.10";
