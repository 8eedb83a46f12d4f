// SPDX-License-Identifier: MIT
#include "cpu/cpu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cpu/probe.h"

namespace {

using cpu::Path;

constexpr Path kAll[] = {Path::scalar, Path::sse2, Path::ssse3, Path::avx2, Path::avx512};

#if CPU_PROBE_GLIBC
// The CPUID sequence that other systems use finds what glibc found: a bit or
// a register-state check read wrong would show on one of the CPUs that
// tests/cpus/run emulates, if not on this one.
TEST(Probe, OurCpuidAgreesWithTheCLibrary) {
    const cpu::probe::Features library = cpu::probe::byCLibrary(), ours = cpu::probe::byCpuid();
    EXPECT_EQ(ours.ssse3, library.ssse3);
    EXPECT_EQ(ours.avx2, library.avx2);
    EXPECT_EQ(ours.avx512, library.avx512);
}
#endif

TEST(Probe, EachPathNeedsTheOneBelowIt) {
    EXPECT_TRUE(cpu::supported(Path::scalar));
    EXPECT_EQ(cpu::supported(Path::sse2), CPU_X86_64 == 1);
    for (std::size_t i = 1; i < std::size(kAll); ++i)
        EXPECT_TRUE(!cpu::supported(kAll[i]) || cpu::supported(kAll[i - 1])) << cpu::name(kAll[i]);
}

TEST(Probe, EveryPathHasItsOwnName) {
    std::set<std::string> names;
    for (Path path : kAll) names.insert(cpu::name(path));
    EXPECT_EQ(names.size(), std::size(kAll));
}

TEST(PathChoice, TheWidestSupportedUnlessPinned) {
    static constexpr Path paths[] = {Path::scalar, Path::ssse3, Path::avx2, Path::avx512};
    cpu::PathChoice choice{paths};
    Path widest = Path::scalar;
    for (Path path : paths)
        if (cpu::supported(path)) widest = path;
    EXPECT_EQ(choice.widest(), widest);
    EXPECT_EQ(choice.active(), widest);
    EXPECT_EQ(choice.beforeProbe(), Path::scalar);

    choice.pin(Path::scalar);
    EXPECT_EQ(choice.active(), Path::scalar);
    EXPECT_EQ(choice.beforeProbe(), Path::scalar);
    if (widest != Path::scalar) {
        choice.pin(widest);
        EXPECT_EQ(choice.beforeProbe(), widest);  // small work too
    }
    for (Path path : paths)
        if (!cpu::supported(path)) {
            choice.pin(path);
            EXPECT_EQ(choice.active(), widest) << cpu::name(path);
        }
    choice.unpin();
    EXPECT_EQ(choice.active(), widest);
    EXPECT_EQ(choice.beforeProbe(), Path::scalar);
}

// A kernel table that is only the path it was made for.
Path tableOf(Path path) {
    return path;
}

TEST(LazyKernels, ScalarUntilTheWorkIsWorthTheVectorPath) {
    static constexpr Path paths[] = {Path::scalar, Path::sse2, Path::ssse3, Path::avx2,
                                     Path::avx512};
    cpu::PathChoice choice{paths};
    const Path widest = choice.widest();

    cpu::LazyKernels<Path, tableOf> kernels(choice);
    EXPECT_EQ(kernels.table(), Path::scalar);
    EXPECT_EQ(kernels.take(cpu::kVectorWorthBytes - 1), Path::scalar);
    EXPECT_EQ(kernels.path(), Path::scalar);
    EXPECT_EQ(kernels.take(1), widest);
    EXPECT_EQ(kernels.path(), widest);
    EXPECT_EQ(kernels.take(0), widest);

    // A pinned path from the first byte on, and still after the threshold.
    choice.pin(Path::sse2);
    const Path pinned = choice.active();
    cpu::LazyKernels<Path, tableOf> pinnedKernels(choice);
    EXPECT_EQ(pinnedKernels.take(1), pinned);
    EXPECT_EQ(pinnedKernels.take(cpu::kVectorWorthBytes), pinned);
}

}  // namespace
