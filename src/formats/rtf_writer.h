#pragma once

// The writer lives in formats/rtf/; the rest of the program includes it
// under this name.
#include "formats/rtf/writer.h"
