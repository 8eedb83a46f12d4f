// SPDX-License-Identifier: MIT
// The CPU layer: which vector paths this processor runs, the one guard for
// the architecture's own code, the target attributes of the kernel files,
// the paths' names and the choice of a path. Every program's kernels
// (<program>/kernels.{h,cpp}) are one table of function pointers per path,
// with the scalar twins in the header saying what every path computes.
//
// The kernel tables, each with its list of paths and the paths it leaves out:
// check/kernels.{h,cpp} (kPaths, kPathsLeftOut), linematch/kernels.{h,cpp}
// and gridflip/kernels.{h,cpp} (the same names), and the line count of the
// readers' trails, reading/block_count.{h,cpp} (kBlockCountPaths,
// kBlockCountPathsLeftOut).
//
// Adding a path for another architecture (AArch64 NEON, say):
//  1. Here: its guard beside CPU_X86_64 (CPU_ARM64: defined(__aarch64__)),
//     its Path value after scalar and in kEveryPath, its name in name()
//     (probe.cpp), and its target macro if the compiler needs one.
//  2. probe.cpp: what supported() answers for it (NEON is always there on
//     AArch64: true).
//  3. Each kernel table above: the functions under the new guard, and one
//     case in its kernels(Path) (blockCounter(Path)) that returns their
//     table; its list names the path in its place, narrowest first, or its
//     left-out list names it with the reason.
// The test kernel_tables fails while a table neither lists nor leaves out a
// path; the unit tests and fuzz targets run every listed path that
// supported() accepts against the scalar twins, so the new one is held to
// them at once.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

// The one architecture guard: x86-64 paths only where the compiler and the
// target have them; everything else builds the scalar twins alone.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CPU_X86_64 1
#else
#define CPU_X86_64 0
#endif

#if CPU_X86_64
// What each x86-64 path may use beyond the baseline's SSE2. One feature set
// per path: supported() asks for exactly these.
#define CPU_TARGET_SSSE3 __attribute__((target("ssse3")))
#define CPU_TARGET_AVX2 __attribute__((target("avx2,popcnt,bmi,bmi2")))
#define CPU_TARGET_AVX512 \
    __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt,bmi,bmi2")))
#endif

namespace cpu {

// Narrowest first. sse2 is every x86-64; avx512 is AVX-512 F, BW, VBMI and
// VBMI2 (Ice Lake, Zen 4 and later), with AVX2's POPCNT, BMI1 and BMI2.
enum class Path : unsigned char { scalar, sse2, ssse3, avx2, avx512 };
// Every Path, in the same order: each kernel table lists a path or leaves it
// out with a reason (tests/kernel_tables_test.cpp holds every table to it).
inline constexpr Path kEveryPath[] = {Path::scalar, Path::sse2, Path::ssse3, Path::avx2,
                                      Path::avx512};

const char* name(Path path);

// Whether this CPU and its operating system run `path`. The first call for
// a vector path looks the CPU up (in what the C library found, or with
// CPUID once); scalar never does.
bool supported(Path path);

// Work on fewer bytes than this stays on the scalar twins (unless a path is
// pinned), so that a tiny test never probes the CPU. Measured with check's
// shortcuts in process (bench/startup/threshold.cpp), AVX2 takes 0.4 x the
// scalar twins' time on identical files of 512 bytes each and 0.6 x on 256;
// on files in another layout the two stay within 20 % up to 16 KiB.
inline constexpr std::size_t kVectorWorthBytes = 1024;

// The path a kernel file's users take. Constant-initialised, so that it
// costs nothing at start; the CPU is looked up on the first widest().
class PathChoice {
  public:
    // `paths`: the kernel file's paths, narrowest first, scalar first. The
    // array's own bounds, not a span made of it: a span's checks in a debug
    // standard library (_GLIBCXX_DEBUG) are no constant expression under
    // -fsanitize=undefined, and the choice must stay constant-initialised.
    template <std::size_t N>
    constexpr explicit PathChoice(const Path (&paths)[N]) : paths_(paths), count_(N) {}
    constexpr explicit PathChoice(std::span<const Path> paths)
        : paths_(paths.data()), count_(paths.size()) {}

    // The widest listed path this CPU runs.
    Path widest() const;
    // The path for work big enough to pay for a vector path: the pinned
    // one, else the widest.
    Path active() const { return pinned_ ? *pinned_ : widest(); }
    // The path for work too small for that: the pinned one, else scalar.
    Path beforeProbe() const { return pinned_ ? *pinned_ : paths_[0]; }

    // Runs every user made from now on on `path` (the widest if this CPU
    // lacks it), small work included, so that a test can try each path
    // through the same code; unpin() returns to the choice by size.
    void pin(Path path) { pinned_ = supported(path) ? path : widest(); }
    void unpin() { pinned_.reset(); }

  private:
    const Path* paths_;
    std::size_t count_;
    std::optional<Path> pinned_;
};

// A program's kernel table that starts on the scalar twins and moves to the
// chosen path once its user has fed kVectorWorthBytes through it.
template <class Table, Table (*kernelsOf)(Path)>
class LazyKernels {
  public:
    explicit LazyKernels(const PathChoice& choice)
        : choice_(&choice), path_(choice.beforeProbe()), table_(kernelsOf(path_)) {}

    // The table for the next `bytes` bytes of work.
    const Table& take(std::size_t bytes) {
        if (fed_ < kVectorWorthBytes) {
            fed_ += bytes;
            if (fed_ >= kVectorWorthBytes) {
                path_ = choice_->active();
                table_ = kernelsOf(path_);
            }
        }
        return table_;
    }
    // The table and the path taken so far.
    const Table& table() const { return table_; }
    Path path() const { return path_; }

  private:
    const PathChoice* choice_;
    Path path_;
    Table table_;
    std::size_t fed_ = 0;
};

}  // namespace cpu
