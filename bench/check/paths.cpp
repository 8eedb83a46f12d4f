// SPDX-License-Identifier: MIT
// Times the comparison of two files on each vector path this CPU has, the
// way check runs it, so that the narrower paths can be measured on a machine
// whose widest path the program itself would take:
//   paths OUTPUT ANSWER ROUNDS
// One line per path: its name, the best wall time in seconds and the outcome.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "check/judge.h"
#include "check/kernels.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: paths OUTPUT ANSWER ROUNDS\n");
        return 2;
    }
    auto io = platform::systemIo(platform::Sharing::readWrite, argv[0]);
    int rounds = std::atoi(argv[3]);
    for (cpu::Path path : check::kPaths) {
        if (!cpu::supported(path)) {
            std::printf("%s not supported\n", cpu::name(path));
            continue;
        }
        check::pathChoice.pin(path);
        double best = 1e9;
        check::Comparison result{};
        for (int r = 0; r < rounds; ++r) {
            auto start = std::chrono::steady_clock::now();
            auto output = io->openRead(argv[1]);
            auto answer = io->openRead(argv[2]);
            if (!output || !answer) return 1;
            result = check::compareSequences(*output, *answer).comparison;
            std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (took.count() < best) best = took.count();
        }
        std::printf("%s %.4f %d %llu\n", cpu::name(path), best, static_cast<int>(result.outcome),
                    static_cast<unsigned long long>(result.place));
    }
    return 0;
}
