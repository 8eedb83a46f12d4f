// SPDX-License-Identifier: MIT
#include "cpu/cpu.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "cpu/probe.h"

namespace {

using cpu::Path;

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
    for (std::size_t i = 1; i < std::size(cpu::kEveryPath); ++i)
        EXPECT_TRUE(!cpu::supported(cpu::kEveryPath[i]) || cpu::supported(cpu::kEveryPath[i - 1]))
            << cpu::name(cpu::kEveryPath[i]);
}

TEST(Probe, EveryPathHasItsOwnName) {
    std::set<std::string> names;
    for (Path path : cpu::kEveryPath) names.insert(cpu::name(path));
    EXPECT_EQ(names.size(), std::size(cpu::kEveryPath));
}

// widest() against what the probe found, the path each list promises
// written out: the widest listed path the CPU runs, passing over a missing
// one between. tests/cpus/run has this hold on CPUs with less.
TEST(PathChoice, TheWidestListedPathTheProbeFound) {
    const cpu::probe::Features& has = cpu::probe::features();
    const bool x86 = CPU_X86_64 == 1;
    static constexpr Path justScalar[] = {Path::scalar};
    static constexpr Path sse2[] = {Path::scalar, Path::sse2};
    static constexpr Path shuffles[] = {Path::scalar, Path::ssse3, Path::avx2, Path::avx512};
    static constexpr Path counts[] = {Path::scalar, Path::sse2, Path::avx2};
    static constexpr Path gap[] = {Path::scalar, Path::avx512};
    const struct {
        std::span<const Path> paths;
        Path widest;
    } cases[] = {
        {justScalar, Path::scalar},
        {sse2, x86 ? Path::sse2 : Path::scalar},
        {shuffles, has.avx512  ? Path::avx512
                   : has.avx2  ? Path::avx2
                   : has.ssse3 ? Path::ssse3
                               : Path::scalar},
        {counts, has.avx2 ? Path::avx2
                 : x86    ? Path::sse2
                          : Path::scalar},
        {gap, has.avx512 ? Path::avx512 : Path::scalar},
    };
    for (const auto& c : cases) {
        const cpu::PathChoice choice{c.paths};
        EXPECT_EQ(choice.widest(), c.widest) << cpu::name(c.paths.back());
        EXPECT_EQ(choice.active(), c.widest);
        EXPECT_EQ(choice.beforeProbe(), Path::scalar);
    }
}

TEST(PathChoice, PinnedUntilUnpinned) {
    static constexpr Path paths[] = {Path::scalar, Path::ssse3, Path::avx2, Path::avx512};
    cpu::PathChoice choice{paths};
    const Path widest = choice.widest();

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
