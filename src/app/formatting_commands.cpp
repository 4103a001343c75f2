#include "app/formatting_commands.h"

#include "app/main_window.h"

namespace velto::app {

void installFormattingCommands(TForm1 &) {}

}  // namespace velto::app
