/*
 * Reaches the active sheet's editor through activeSheet(), which must not be null.
 */
#include "shell/shell.h"

#include "shell/sheet.h"

namespace velto::app {

editing::SheetEditor &Shell::activeEditor() {
    return *activeSheet()->editor();
}

}  // namespace velto::app
