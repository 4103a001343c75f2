#include "app/find_commands.h"

#include "app/main_window.h"

namespace velto::app {

void installFindCommands(TForm1 &) {}

}  // namespace velto::app
