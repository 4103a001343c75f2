#pragma once

namespace velto::app {

class Shell;

// The status bar's live counts of the active sheet and "Информация о файле".
void installStatistics(Shell &shell);

}  // namespace velto::app
