#pragma once

namespace velto::app {

class TForm1;

// The status bar's live counts of the active sheet and "Информация о файле".
void installStatistics(TForm1 &form);

}  // namespace velto::app
