#pragma once

// The reader lives in formats/rtf/; the rest of the program includes it
// under this name.
#include "formats/rtf/reader.h"
