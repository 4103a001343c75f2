#pragma once

namespace velto::app {

class TForm1;

// Find, replace, the web search, go to line and character, and scrolling.
void installFindCommands(TForm1 &form);

}  // namespace velto::app
