// SPDX-License-Identifier: MIT
// Every vector path the CPU has against the scalar twins, on fuzzed bytes.
// Framing: byte 0 picks the piece size and the start offset, byte 1 where the
// rest splits into two files (0..255 of its length); then the bytes.
#include <cstring>
#include <string>
#include <vector>

#include "check/kernels.h"
#include "check/testing/reference.h"

namespace {

using cpu::Path;

// The stream of text[0, n), fed in pieces of `piece` bytes (a multiple of 64).
struct Stream {
    std::string bytes;
    std::vector<std::uint64_t> keep;
    check::StreamState state;
};

Stream stream(const check::Kernels& kernels, const std::string& text, std::size_t piece) {
    std::string in = text + '\0';
    std::size_t n = text.size();
    Stream s;
    s.bytes.resize(n + 64);
    s.keep.resize(n / 64 + 1);
    std::size_t length = 0;
    for (std::size_t done = 0; done < n; done += piece)
        length += kernels.canonicalize(in.data() + done, std::min(piece, n - done), '<', s.state,
                                       s.bytes.data() + length, s.keep.data() + done / 64);
    s.bytes.resize(length);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t piece = 64 << (data[0] % 4), from = data[0] / 4;
    std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    std::size_t cut = rest.size() * data[1] / 255;
    std::string a = rest.substr(0, cut), b = rest.substr(cut);
    a.erase(0, std::min(from, a.size()));  // blocks end at every offset of the text
    std::size_t n = std::min(a.size(), b.size());

    Stream want = stream(check::kernels(Path::scalar), a, a.size() + 1);
    check::SameRun sameWant = check::sameIntegersScalar(a.data(), b.data(), n);
    check::SameRun selfWant = check::sameIntegersLinesScalar(a.data(), a.data(), a.size());
    std::size_t differ = check::firstDifferenceScalar(a.data(), b.data(), n);
    std::uint64_t openings = check::countOpeningsScalar(a.data(), a.size());
    check::SpeltRun speltWant = check::sameSpellingsScalar(a.data(), a.size(), b.data(), b.size());
    for (Path path : check::kPaths) {
        if (path == Path::scalar || !cpu::supported(path)) continue;
        const check::Kernels kernels = check::kernels(path);
        Stream got = stream(kernels, a, piece);
        require(got.bytes == want.bytes, "the stream");
        require(got.keep == want.keep, "the keep bits");
        require(got.state.inDigits == want.state.inDigits &&
                    got.state.leadingZeros == want.state.leadingZeros,
                "the state after the last piece");
        check::SameRun same = kernels.sameIntegers(a.data(), b.data(), n);
        require(same.length == sameWant.length && same.integers == sameWant.integers,
                "sameIntegers of two files");
        same = kernels.sameIntegers(a.data(), a.data(), a.size());
        require(same.length == selfWant.length && same.integers == selfWant.integers,
                "sameIntegers of a file with itself");
        if (kernels.sameIntegersLines) {
            same = kernels.sameIntegersLines(a.data(), a.data(), a.size());
            require(same.length == selfWant.length && same.integers == selfWant.integers &&
                        same.lines == selfWant.lines,
                    "sameIntegersLines of a file with itself");
        }
        require(kernels.firstDifference(a.data(), b.data(), n) == differ, "the first difference");
        require(kernels.countOpenings(a.data(), a.size()) == openings, "the openings");
        if (kernels.sameSpellings) {
            check::SpeltRun spelt = kernels.sameSpellings(a.data(), a.size(), b.data(), b.size());
            require(spelt.output == speltWant.output && spelt.answer == speltWant.answer &&
                        spelt.integers == speltWant.integers,
                    "sameSpellings of two files");
        }
    }
    return 0;
}
