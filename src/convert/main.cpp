// The converter on its own; the program shares runConverter() for
// "velto --convert-to ...".

#include "convert/converter.h"

int main(int argc, char **argv) {
    return velto::convert::runConverter(argc, argv);
}
