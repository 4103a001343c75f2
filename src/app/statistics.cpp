#include "app/statistics.h"

#include "app/main_window.h"

namespace velto::app {

void installStatistics(TForm1 &) {}

}  // namespace velto::app
