// SPDX-License-Identifier: MIT
// How far below check's time the least work of each kind of comparison
// lies: both files read as check reads them (256 KiB a read), and on top of
// that only the kernel work no comparison of that kind can do without,
// with none of check's rules (no integers told apart, no place kept, any
// byte up to ' ' taken for a blank). Each kind's time over the reading's
// alone is a floor for check on that kind of pair: a ratio check cannot
// beat with that kernel's shape on this machine.
//   floor OUTPUT ANSWER ROUNDS
// Modes, interleaved round by round; one line each: its name, the median
// and best seconds, the median over "read", and a sum that keeps the work
// from being optimised away:
//   read     both files read whole, nothing else
//   look     ... and every 64 bytes of both classed (one compare each)
//   equal    ... and compared 64 bytes at a time, the output's bytes classed
//            (the identical pair's loop at its least)
//   squeeze  ... and each file's blank runs squeezed to one byte with a
//            compress into a buffer, the two squeezed streams compared (a
//            kernel for two layouts at its least)
//   check    check's own comparison of the two files, in-process
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "check/judge.h"
#include "cpu/cpu.h"
#include "platform/platform.h"

#if CPU_X86_64
#include <immintrin.h>
#endif

namespace {

constexpr std::size_t kRead = std::size_t{256} << 10;

struct Side {
    std::unique_ptr<platform::InputFile> file;
    // On a cache line, as check's reader has it: the kernel copies into a
    // buffer off a line about a tenth slower.
    std::unique_ptr<char[]> own = std::make_unique<char[]>(kRead + 128);
    char* buffer = own.get() + (64 - reinterpret_cast<std::uintptr_t>(own.get()) % 64) % 64;
    std::size_t size = 0;
    bool done = false;

    bool next() {
        if (done) return false;
        std::ptrdiff_t n = file->read(buffer, kRead);
        if (n <= 0) {
            done = true;
            size = 0;
            return false;
        }
        size = static_cast<std::size_t>(n);
        std::memset(buffer + size, ' ', 64);
        return true;
    }
};

#if CPU_X86_64

CPU_TARGET_AVX512 std::uint64_t look(const char* p, std::size_t n) {
    std::uint64_t sum = 0;
    const __m512i space = _mm512_set1_epi8(' ');
    for (std::size_t i = 0; i < n; i += 64) {
        __m512i v = _mm512_loadu_si512(p + i);
        sum += _mm_popcnt_u64(_mm512_cmple_epu8_mask(v, space));
    }
    return sum;
}

CPU_TARGET_AVX512 std::uint64_t equal(const char* a, const char* b, std::size_t n) {
    std::uint64_t sum = 0;
    const __m512i space = _mm512_set1_epi8(' ');
    for (std::size_t i = 0; i < n; i += 64) {
        __m512i x = _mm512_loadu_si512(a + i);
        __m512i y = _mm512_loadu_si512(b + i);
        if (_mm512_cmpneq_epi8_mask(x, y) != 0) return sum + i;
        sum += _mm_popcnt_u64(_mm512_cmple_epu8_mask(x, space));
    }
    return sum;
}

// Appends p[0, n)'s bytes with every blank run made one ' ' to out; returns
// the bytes written. `blank` carries whether the last byte was a blank.
CPU_TARGET_AVX512 std::size_t squeeze(const char* p, std::size_t n, char* out, bool& blank) {
    const __m512i space = _mm512_set1_epi8(' ');
    std::uint64_t before = blank;
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; i += 64) {
        // The bytes present: all 64 but at the end of the data.
        const std::size_t present = std::min<std::size_t>(n - i, 64);
        const std::uint64_t valid =
            present == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << present) - 1;
        __m512i v = _mm512_loadu_si512(p + i);
        std::uint64_t blanks = _mm512_cmple_epu8_mask(v, space) & valid;
        std::uint64_t keep = ~(blanks & ((blanks << 1) | before)) & valid;
        before = (blanks >> (present - 1)) & 1;
        __m512i canonical = _mm512_mask_blend_epi8(blanks, v, space);
        _mm512_storeu_si512(out + length, _mm512_maskz_compress_epi8(keep, canonical));
        length += static_cast<std::size_t>(_mm_popcnt_u64(keep));
    }
    blank = before;
    return length;
}

// A file's squeezed stream, taken from its reads a small piece at a time so
// that the two streams stay within the first-level cache.
struct Stream {
    static constexpr std::size_t kPiece = 4096;
    Side& side;
    std::size_t taken = 0;  // bytes of the read squeezed
    std::unique_ptr<char[]> bytes = std::make_unique<char[]>(4 * kPiece + 128);
    std::size_t length = 0;
    bool blank = true;

    CPU_TARGET_AVX512 bool extend() {
        if (taken == side.size) {
            if (!side.next()) return false;
            taken = 0;
        }
        std::size_t n = std::min(kPiece, side.size - taken);
        length += squeeze(side.buffer + taken, n, bytes.get() + length, blank);
        taken += n;
        return true;
    }
};

CPU_TARGET_AVX512 std::uint64_t squeezeBoth(Side& a, Side& b) {
    Stream x{a}, y{b};
    std::uint64_t same = 0;
    for (;;) {
        Stream& s = x.length <= y.length ? x : y;
        if (!s.extend()) break;
        std::size_t both = std::min(x.length, y.length);
        std::size_t i = 0;
        for (; i + 64 <= both; i += 64) {
            __m512i u = _mm512_loadu_si512(x.bytes.get() + i);
            __m512i v = _mm512_loadu_si512(y.bytes.get() + i);
            if (_mm512_cmpneq_epi8_mask(u, v) != 0) return same + i;
        }
        same += i;
        // What one stream holds past the other is less than a piece.
        std::memmove(x.bytes.get(), x.bytes.get() + i, x.length - i);
        std::memmove(y.bytes.get(), y.bytes.get() + i, y.length - i);
        x.length -= i;
        y.length -= i;
    }
    return same;
}

#endif

enum class Mode { read, look, equal, squeeze, check };
constexpr const char* kNames[] = {"read", "look", "equal", "squeeze", "check"};
constexpr int kModes = 5;

std::uint64_t run(Mode mode, platform::Io& io, const char* output, const char* answer) {
    Side a{io.openRead(output)}, b{io.openRead(answer)};
    if (!a.file || !b.file) {
        std::fprintf(stderr, "floor: cannot open the files\n");
        std::exit(1);
    }
    if (mode == Mode::check) {
        const check::Comparison result = check::compareSequences(*a.file, *b.file).comparison;
        return static_cast<std::uint64_t>(result.outcome) * 1000000000000 + result.place;
    }
    std::uint64_t sum = 0;
#if CPU_X86_64
    if (mode == Mode::squeeze) return squeezeBoth(a, b);
#endif
    for (;;) {
        bool more = a.next();
        more = b.next() || more;
        if (!more) break;
        switch (mode) {
            case Mode::read:
                sum += a.size + b.size;
                break;
#if CPU_X86_64
            case Mode::look:
                sum += look(a.buffer, a.size) + look(b.buffer, b.size);
                break;
            case Mode::equal:
                sum += equal(a.buffer, b.buffer, std::min(a.size, b.size));
                break;
#endif
            default:
                break;
        }
    }
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: floor OUTPUT ANSWER ROUNDS\n");
        return 2;
    }
    if (!cpu::supported(cpu::Path::avx512)) {
        std::printf("floor: needs the AVX-512 path, which this CPU has not\n");
        return 0;
    }
    auto io = platform::systemIo(platform::Sharing::readWrite, argv[0]);
    const int rounds = std::max(std::atoi(argv[3]), 1);
    std::vector<double> times[kModes];
    std::uint64_t sums[kModes] = {};
    for (int r = 0; r < rounds; ++r) {
        for (int m = 0; m < kModes; ++m) {
            auto start = std::chrono::steady_clock::now();
            sums[m] = run(static_cast<Mode>(m), *io, argv[1], argv[2]);
            std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            times[m].push_back(took.count());
        }
    }
    double medians[kModes];
    for (int m = 0; m < kModes; ++m) {
        std::sort(times[m].begin(), times[m].end());
        medians[m] = times[m][times[m].size() / 2];
    }
    for (int m = 0; m < kModes; ++m)
        std::printf("%-8s median %.4f s  best %.4f s  %.2f x read  (sum %llu)\n", kNames[m],
                    medians[m], times[m][0], medians[m] / medians[0],
                    static_cast<unsigned long long>(sums[m]));
    return 0;
}
