// SPDX-License-Identifier: MIT
// Where a vector path starts to pay: check's comparison in process, on file
// pairs from 256 bytes to 64 KiB, identical and in another layout (one a
// line against blank-separated), with the scalar twins and with AVX2 pinned.
// The heap is kept from shrinking between runs, so that the figures are the
// work, not the page faults of buffers freed and made again.
// Built with the test suite: build/bench/threshold.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "check/judge.h"
#include "check/kernels.h"
#include "platform/testing/memory_io.h"

int main() {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    if (!cpu::supported(cpu::Path::avx2)) {
        std::printf("no AVX2 on this CPU\n");
        return 1;
    }
    for (std::size_t size : {256, 512, 1024, 2048, 4096, 8192, 16384, 65536}) {
        std::string text, relaid;
        for (int i = 0; text.size() < size; ++i) {
            text += std::to_string(i * 7919 % 100003) + " ";
            relaid += std::to_string(i * 7919 % 100003) + "\n";
        }
        for (int layout = 0; layout < 2; ++layout) {
            std::printf("%6zu bytes, %s", size, layout ? "other layout" : "identical   ");
            for (cpu::Path path : {cpu::Path::scalar, cpu::Path::avx2}) {
                check::pathChoice.pin(path);
                double best = 1e9;
                for (int round = 0; round < 5; ++round) {
                    auto start = std::chrono::steady_clock::now();
                    for (int k = 0; k < 200; ++k) {
                        testio::MemoryIo io;
                        io.files["o"] = text;
                        io.files["a"] = layout ? relaid : text;
                        auto o = io.openRead("o");
                        auto a = io.openRead("a");
                        if (check::compareSequences(*o, *a).comparison.outcome !=
                            check::Outcome::pass)
                            return 1;
                    }
                    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                    best = std::min(best, took.count() / 200);
                }
                std::printf("  %s %7.2f us", cpu::name(path), best * 1e6);
            }
            std::printf("\n");
        }
    }
    check::pathChoice.unpin();
    return 0;
}
