// Prints the vector path linematch's reader takes on this CPU: the same
// source and the same run-time choice as in the program.
#include <cstdio>

#include "linematch/line_bytes.h"

int main() {
    std::printf("%s\n", linematch::line_bytes::name(linematch::line_bytes::pathChoice.active()));
}
