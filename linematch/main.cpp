#include "platform.h"
#include "run.h"

int main(int argc, char** argv) {
    return linematch::run(platform::commandArguments(argc, argv), platform::systemIo());
}
