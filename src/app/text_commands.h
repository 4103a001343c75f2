#pragma once

namespace velto::app {

class TForm1;

// Code-page conversions, keyword highlighting and the insertions (date and
// time, pictures, character map, clipboard).
void installTextCommands(TForm1 &form);

}  // namespace velto::app
