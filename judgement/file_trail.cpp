/*
 * Hands out a file block by block through a read callback and, when positions are wanted, notes
 * line counts, the first LF and the first NUL on the way. Counting goes through scalar, SSE2 or
 * AVX2 loops that give the same result, picked by platform and CPU. With positions on, two buffers
 * take turns, so the lookups by offset can still see the present block and the one before it. They
 * may also read one byte ahead, which the next fill() puts at the front of its block. An offset
 * older than the held blocks gets an approximate line and a text without its beginning.
 */
#include "judgement/file_trail.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace judgement {

// The plain form of the count, which also finishes the tail that the vector loops leave over. A
// size of 0 gives no LFs and no NUL.
BlockCount countBlockScalar(const char* bytes, std::size_t size) {
    BlockCount count{0, false};
    for (std::size_t i = 0; i < size; ++i) {
        count.lfs += bytes[i] == '\n';
        count.nul |= bytes[i] == '\0';
    }
    return count;
}

bool hasNulScalar(const char* bytes, std::size_t size) {
    return std::memchr(bytes, '\0', size) != nullptr;
}

#if defined(__x86_64__)
// Per vector one compare and subtract for the LFs, one minimum for the NULs;
// four byte counters, summed before any can wrap (255 rounds).
BlockCount countBlockSse2(const char* bytes, std::size_t size) {
    const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    // -1 sets the bytes to 255, the greatest unsigned value, so the first minimum takes over the
    // data as it is.
    __m128i least = _mm_set1_epi8(-1), total = zero;
    std::size_t i = 0;
    const std::size_t whole = size - size % 64;
    while (i < whole) {
        __m128i c0 = zero, c1 = zero, c2 = zero, c3 = zero;
        // A byte counter grows by at most 1 a round, so 255 rounds, or 16320 bytes, cannot wrap
        // it. For 65536 bytes the outer loop runs five times, the last over 256 bytes.
        for (const std::size_t stop = std::min(whole, i + 64 * 255); i < stop; i += 64) {
            const auto* p = reinterpret_cast<const __m128i*>(bytes + i);
            const __m128i v0 = _mm_loadu_si128(p), v1 = _mm_loadu_si128(p + 1),
                          v2 = _mm_loadu_si128(p + 2), v3 = _mm_loadu_si128(p + 3);
            // A matching byte compares to 0xFF, which is -1, so subtracting the result adds one to
            // that byte's counter.
            c0 = _mm_sub_epi8(c0, _mm_cmpeq_epi8(v0, lf));
            c1 = _mm_sub_epi8(c1, _mm_cmpeq_epi8(v1, lf));
            c2 = _mm_sub_epi8(c2, _mm_cmpeq_epi8(v2, lf));
            c3 = _mm_sub_epi8(c3, _mm_cmpeq_epi8(v3, lf));
            least = _mm_min_epu8(least, _mm_min_epu8(_mm_min_epu8(v0, v1), _mm_min_epu8(v2, v3)));
        }
        // The sum of differences from zero adds up eight byte counters at a time into a 64-bit
        // half, where the totals have ample room.
        total = _mm_add_epi64(
            total, _mm_add_epi64(_mm_add_epi64(_mm_sad_epu8(c0, zero), _mm_sad_epu8(c1, zero)),
                                 _mm_add_epi64(_mm_sad_epu8(c2, zero), _mm_sad_epu8(c3, zero))));
    }
    // Fewer than 64 bytes are left, and `i` stands at the first of them.
    const BlockCount rest = countBlockScalar(bytes + i, size - i);
    // A byte of `least` is zero exactly when a NUL passed through that position of some vector.
    const bool nul = _mm_movemask_epi8(_mm_cmpeq_epi8(least, zero)) != 0;
    return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(total)) +
                static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total))) +
                rest.lfs,
            nul || rest.nul};
}

#if !defined(_WIN32)  // MinGW does not align the stack for AVX registers
// The target attribute allows AVX2 code here without enabling it for the whole build, so a caller
// must have asked avx2Supported() first: on a CPU without it the instructions are illegal.
__attribute__((target("avx2"))) BlockCount countBlockAvx2(const char* bytes, std::size_t size) {
    const __m256i lf = _mm256_set1_epi8('\n'), zero = _mm256_setzero_si256();
    __m256i least = _mm256_set1_epi8(-1), total = zero;
    std::size_t i = 0;
    const std::size_t whole = size - size % 128;
    while (i < whole) {
        __m256i c0 = zero, c1 = zero, c2 = zero, c3 = zero;
        // 128 bytes a round here, so the counters are summed after at most 255 * 128 = 32640
        // bytes.
        for (const std::size_t stop = std::min(whole, i + 128 * 255); i < stop; i += 128) {
            const auto* p = reinterpret_cast<const __m256i*>(bytes + i);
            const __m256i v0 = _mm256_loadu_si256(p), v1 = _mm256_loadu_si256(p + 1),
                          v2 = _mm256_loadu_si256(p + 2), v3 = _mm256_loadu_si256(p + 3);
            c0 = _mm256_sub_epi8(c0, _mm256_cmpeq_epi8(v0, lf));
            c1 = _mm256_sub_epi8(c1, _mm256_cmpeq_epi8(v1, lf));
            c2 = _mm256_sub_epi8(c2, _mm256_cmpeq_epi8(v2, lf));
            c3 = _mm256_sub_epi8(c3, _mm256_cmpeq_epi8(v3, lf));
            least = _mm256_min_epu8(
                least, _mm256_min_epu8(_mm256_min_epu8(v0, v1), _mm256_min_epu8(v2, v3)));
        }
        total = _mm256_add_epi64(
            total, _mm256_add_epi64(
                       _mm256_add_epi64(_mm256_sad_epu8(c0, zero), _mm256_sad_epu8(c1, zero)),
                       _mm256_add_epi64(_mm256_sad_epu8(c2, zero), _mm256_sad_epu8(c3, zero))));
    }
    // Up to 127 bytes are left: the SSE2 form takes 64 of them if it can and passes the remainder
    // to the scalar loop.
    const BlockCount rest = countBlockSse2(bytes + i, size - i);
    const bool nul = _mm256_movemask_epi8(_mm256_cmpeq_epi8(least, zero)) != 0;
    // Folds the four 64-bit sums into two; the return adds those two and the tail.
    const __m128i half =
        _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(half)) +
                static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(half, half))) +
                rest.lfs,
            nul || rest.nul};
}

// The least byte of four vectors at a time: zero where a NUL is.
__attribute__((target("avx2"))) bool hasNulAvx2(const char* bytes, std::size_t size) {
    // Four separate minima keep the loads of one round from waiting on one another; they are
    // joined after the loop.
    __m256i l0 = _mm256_set1_epi8(-1), l1 = l0, l2 = l0, l3 = l0;
    std::size_t i = 0;
    for (; i + 128 <= size; i += 128) {
        const auto* p = reinterpret_cast<const __m256i*>(bytes + i);
        l0 = _mm256_min_epu8(l0, _mm256_loadu_si256(p));
        l1 = _mm256_min_epu8(l1, _mm256_loadu_si256(p + 1));
        l2 = _mm256_min_epu8(l2, _mm256_loadu_si256(p + 2));
        l3 = _mm256_min_epu8(l3, _mm256_loadu_si256(p + 3));
    }
    const __m256i least = _mm256_min_epu8(_mm256_min_epu8(l0, l1), _mm256_min_epu8(l2, l3));
    return _mm256_movemask_epi8(_mm256_cmpeq_epi8(least, _mm256_setzero_si256())) != 0 ||
           hasNulScalar(bytes + i, size - i);
}

// AVX2 in the CPU (CPUID leaf 7) and its registers saved by the system
// (XCR0 bits 1 and 2), asked once: the header's CPUID needs no start-up code.
bool avx2Supported() {
    static const bool supported = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        // The OSXSAVE bit has to be tested before xgetbv, which is an illegal instruction where
        // the system has not enabled it.
        if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE)) return false;
        unsigned low = 0, high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        // Both bits are needed: a low word of 7 passes, while 3 has the SSE state without the AVX
        // state and fails.
        if ((low & 6) != 6) return false;
        return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2);
    }();
    return supported;
}
#else
// The same names without AVX2 let the dispatchers below compile unchanged; avx2Supported() returns
// false here, so they do not choose these.
BlockCount countBlockAvx2(const char* bytes, std::size_t size) {
    return countBlockSse2(bytes, size);
}
bool hasNulAvx2(const char* bytes, std::size_t size) {
    return hasNulScalar(bytes, size);
}
bool avx2Supported() {
    return false;
}
#endif

// SSE2 belongs to the x86-64 baseline, so the fallback needs no CPU test.
BlockCount countBlock(const char* bytes, std::size_t size) {
    return avx2Supported() ? countBlockAvx2(bytes, size) : countBlockSse2(bytes, size);
}
bool hasNul(const char* bytes, std::size_t size) {
    return avx2Supported() ? hasNulAvx2(bytes, size) : hasNulScalar(bytes, size);
}
#else
BlockCount countBlock(const char* bytes, std::size_t size) {
    return countBlockScalar(bytes, size);
}
bool hasNul(const char* bytes, std::size_t size) {
    return hasNulScalar(bytes, size);
}
#endif

FileTrail::FileTrail(Read read, Options options) : read_(std::move(read)), options_(options) {}

// Adds one block to the running facts. Blocks must come in file order without gaps, since lines_,
// lineStart_ and lastByte_ carry over from one to the next.
void FileTrail::note(const char* bytes, std::size_t size, std::uint64_t start) {
    // Gathers the first four bytes even when the first block is shorter than that.
    if (head_.size() < 4) head_.append(bytes, std::min(size, 4 - head_.size()));
    const BlockCount count =
        options_.lines ? countBlock(bytes, size) : BlockCount{0, hasNul(bytes, size)};
    if (count.nul && !firstNul_)
        firstNul_ = start + static_cast<std::uint64_t>(
                                static_cast<const char*>(std::memchr(bytes, '\0', size)) - bytes);
    if (count.lfs > 0) {
        if (!firstLf_) {
            auto i = static_cast<std::size_t>(
                static_cast<const char*>(std::memchr(bytes, '\n', size)) - bytes);
            firstLf_ = start + i;
            // When the LF opens the block, its CR can only be the last byte of the block before.
            crBeforeFirstLf_ = (i > 0 ? bytes[i - 1] : lastByte_) == '\r';
        }
        // The count above zero guarantees an LF, so the walk back stops. For "ab\ncd" at start
        // 100, `last` falls from 5 to 3 and the current line starts at 103.
        std::size_t last = size;
        while (bytes[last - 1] != '\n') --last;
        lineStart_ = start + last;
    }
    lines_ += count.lfs;
    // Set last, because the CR test above still needs the final byte of the previous block.
    if (size > 0) lastByte_ = bytes[size - 1];
}

std::span<char> FileTrail::fill() {
    if (done_) return {};
    if (pending_) {  // the failure after the bytes handed out last time
        pending_ = false;
        done_ = true;
        return {};
    }
    // The block before is kept only for the diagnosis: without it one
    // buffer serves, and the reader's data stays within half the cache.
    const int slot = started_ && options_.positions ? 1 - current_ : current_;
    Block& block = blocks_[slot];
    if (!block.data)
        block.data = std::make_unique_for_overwrite<char[]>(options_.blockSize + options_.padding);
    char* data = block.data.get();
    std::size_t got = 0, scope = options_.blockSize;
    // A byte that byteAt() read ahead is already gone from the source, so it has to open this
    // block or it would be lost.
    if (after_) {
        data[got++] = *after_;
        after_.reset();
    }
    // Gathers the whole block: a pipe hands it over in pieces.
    while (got < options_.blockSize) {
        const std::ptrdiff_t n = read_(data + got, options_.blockSize - got);
        if (n <= 0) {
            failed_ = n < 0;
            done_ = true;
            break;
        }
        if (options_.ctrlZEnds)
            if (const void* mark = std::memchr(data + got, 0x1A, static_cast<std::size_t>(n))) {
                scope = static_cast<std::size_t>(static_cast<const char*>(mark) - data);
                got += static_cast<std::size_t>(n);
                done_ = true;
                break;
            }
        got += static_cast<std::size_t>(n);
    }
    const std::size_t size = std::min(got, scope);
    if (done_ && failed_ && size > 0) {  // the bytes first, the failure at the next fill
        done_ = false;
        pending_ = true;
    }
    if (size == 0) {  // the blocks held stay as they are
        done_ = true;
        pending_ = false;
        return {};
    }
    if (options_.positions) {
        // Saved before note() moves the totals on; lineOf() and lineStartOf() start from these
        // values.
        block.linesBefore = lines_;
        block.lineStartBefore = lineStart_;
        note(data, size, next_);
    }
    block.start = next_;
    block.size = size;
    // next_ counts the bytes taken from the source, size_ those handed out; they part where a 0x1A
    // cuts the block.
    next_ += got;
    size_ += size;
    current_ = slot;
    started_ = true;
    return {data, size};
}

// Can only bring the end nearer: a later call with a larger offset changes nothing.
void FileTrail::endAt(std::uint64_t offset) {
    scopeEnd_ = std::min(scopeEnd_, offset);
}

// Takes over the first LF from a caller that found it itself; once one is known, later calls are
// ignored. If the byte before it is no longer held, the line end counts as a bare LF.
void FileTrail::firstLfAt(std::uint64_t offset) {
    if (firstLf_ || !options_.positions) return;
    firstLf_ = offset;
    crBeforeFirstLf_ = offset > 0 && byteAt(offset - 1) == '\r';
}

// The other block counts only if it ends where the current one starts; otherwise there would be a
// gap between them.
std::uint64_t FileTrail::heldStart() const {
    const Block& now = blocks_[current_];
    const Block& before = blocks_[1 - current_];
    if (before.data && before.size > 0 && before.start + before.size == now.start)
        return before.start;
    return now.start;
}

// Gives 0 to 255 for a byte, kNone past the end and kUnknown where it cannot be told. The cast to
// unsigned char keeps bytes from 128 up apart from the two negative results.
int FileTrail::byteAt(std::uint64_t offset) {
    if (!started_ || offset >= scopeEnd_) return kNone;
    for (const Block& block : blocks_)
        if (block.data && offset >= block.start && offset < block.start + block.size)
            return static_cast<unsigned char>(block.data[offset - block.start]);
    const Block& now = blocks_[current_];
    // Only the byte just after the held ones is ever read for the diagnosis:
    // it tells whether an item that reaches their end goes on.
    if (offset != now.start + now.size) return kUnknown;
    // fill() gathers until a block is full, so a shorter one means that nothing follows.
    if (now.size < options_.blockSize || done_ || pending_) return kNone;
    if (!after_) {
        char c;
        const std::ptrdiff_t got = read_(&c, 1);
        if (got < 0) return kUnknown;
        if (got == 0 || (options_.ctrlZEnds && c == 0x1A)) {
            done_ = true;
            return kNone;
        }
        after_ = c;
    }
    return static_cast<unsigned char>(*after_);
}

// Numbers lines from 1. With 7 LFs before a block and 2 more in it ahead of `offset`, the answer
// is 10; an offset before the held bytes gets the line of their first byte.
std::uint64_t FileTrail::lineOf(std::uint64_t offset) const {
    const Block& now = blocks_[current_];
    const Block& before = blocks_[1 - current_];
    const std::uint64_t held = heldStart();
    const Block& first = held == now.start ? now : before;
    std::uint64_t lines = first.linesBefore;
    if (offset <= held) return lines + 1;
    for (const Block* block : {&before, &now}) {
        if (block->start < held || !block->data) continue;
        if (offset <= block->start) break;
        const std::size_t upTo =
            static_cast<std::size_t>(std::min<std::uint64_t>(offset - block->start, block->size));
        // Assigned, not added: linesBefore already includes the LFs of the earlier block.
        lines = block->linesBefore + countBlock(block->data.get(), upTo).lfs;
    }
    return lines + 1;
}

// Walks back to the nearest LF. The byte at `offset` itself is not looked at, so an LF belongs to
// the line it ends: in "ab\ncd", offset 2 gives 0 and offset 4 gives 3.
std::uint64_t FileTrail::lineStartOf(std::uint64_t offset) {
    const std::uint64_t held = heldStart();
    for (std::uint64_t at = offset; at > held;)
        if (byteAt(--at) == '\n') return at + 1;
    const Block& now = blocks_[current_];
    // No LF among the held bytes before `offset`: the start noted ahead of the first held block
    // applies, which may lie before the bytes still held.
    return offset < held ? offset
                         : (held == now.start ? now : blocks_[1 - current_]).lineStartBefore;
}

Spot FileTrail::itemAt(std::uint64_t offset, Item item) {
    Spot spot;
    spot.known = true;
    spot.offset = offset;
    spot.line = lineOf(offset);
    if (!started_) return endSpot();
    const std::uint64_t held = heldStart();
    std::uint64_t at = offset;
    if (at < held) {
        spot.startLost = true;
        at = held;
    }
    std::string bytes;
    bool ended = false;
    int previous = -1;
    const Block& now = blocks_[current_];
    // One byte past those shown tells whether the item goes on, and one more
    // whether a CR there is the line end.
    while (bytes.size() <= kShownBytes + 1) {
        const int c = byteAt(at);
        if (c < 0) {
            // Reaching the end completes the item; a byte that cannot be told leaves it open, and
            // the text is marked as cut.
            ended = c == kNone;
            break;
        }
        // The byte after the held ones only tells whether the item goes on.
        const bool beyond = at == now.start + now.size;
        const bool isDigit = previous >= '0' && previous <= '9';
        bool stops = false;
        switch (item) {
            case Item::integer:
                // A sign right after a digit also ends an integer: "12-3" gives "12", while "-3"
                // keeps its sign because nothing precedes it.
                stops = c == ' ' || (c >= '\t' && c <= '\r') ||
                        (!bytes.empty() && isDigit && (c == '+' || c == '-'));
                break;
            case Item::word:
                stops = c <= 32;
                break;
            case Item::line:
                stops = c == '\n';
                break;
            case Item::firstLine:
                stops = c == '\n' || c == 0x1A;
                break;
        }
        if (stops) {
            ended = true;
            // Just the CR of a CR LF is dropped; a lone CR inside the line stays in the text.
            if (item == Item::line && c == '\n' && !bytes.empty() && bytes.back() == '\r')
                bytes.pop_back();
            break;
        }
        if (beyond) break;
        bytes += static_cast<char>(c);
        previous = c;
        ++at;
    }
    // Judged before the resize, which would hide that more bytes were found.
    spot.cut = bytes.size() > kShownBytes || !ended;
    bytes.resize(std::min(bytes.size(), kShownBytes));
    spot.text = std::move(bytes);
    return spot;
}

Spot FileTrail::endSpot() {
    Spot spot;
    spot.known = true;
    spot.atEnd = true;
    spot.offset = std::min<std::uint64_t>(size_, scopeEnd_);
    spot.line = lineOf(spot.offset);
    return spot;
}

FileFacts FileTrail::facts() const {
    FileFacts facts;
    facts.opened = true;
    // Everything below is measured against this size, so a NUL or LF at or past an end set by
    // endAt() is not reported.
    facts.size = std::min(size_, scopeEnd_);
    // An end set within the bytes already read counts as reached, even if the source has more.
    facts.ended = done_ || scopeEnd_ <= size_;
    facts.failed = failed();
    facts.head = head_.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(4, facts.size)));
    if (firstNul_ && *firstNul_ < facts.size) facts.firstNul = firstNul_;
    if (firstLf_ && *firstLf_ < facts.size)
        facts.lineEnd = crBeforeFirstLf_ ? FileFacts::LineEnd::crlf : FileFacts::LineEnd::lf;
    return facts;
}

}  // namespace judgement
