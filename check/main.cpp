#include "check.h"

int main(int argc, char** argv) {
    return check::run(platform::expandedArguments(argc, argv), platform::systemIo());
}
