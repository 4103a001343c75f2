#pragma once

#include <QString>

namespace velto::convert {

// True when the command line asks for a conversion (--convert-to), so the
// program runs the converter instead of opening a window.
bool isConverterCommandLine(int argc, char **argv);

// Runs a conversion without a window and without a display: selects the
// offscreen platform, creates the application object itself when none exists
// yet, converts every file named and returns the process exit status
// (0 all converted, 1 some failed, 2 the command line was wrong).
int runConverter(int argc, char **argv);

// The usage lines of the program, both "open a file" and the converter.
QString helpText(const QString &program);

}  // namespace velto::convert
