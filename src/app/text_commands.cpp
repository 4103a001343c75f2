#include "app/text_commands.h"

#include "app/main_window.h"

namespace velto::app {

void installTextCommands(TForm1 &) {}

}  // namespace velto::app
