// SPDX-License-Identifier: MIT
// A stand-in core for the adapters' tests: it reads the output and the answer
// through the Io it is given and decides at the first pair of words that
// differ, as a real core would.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "adapters/driver.h"
#include "platform/testing/memory_io.h"

namespace fake {

// A forward reader of words.
class WordReader {
  public:
    static constexpr std::size_t kBlock = 16;
    explicit WordReader(std::unique_ptr<platform::InputFile> file) : file_(std::move(file)) {}

    // The next word, or false at the end.
    bool next(std::string& word) {
        word.clear();
        for (;;) {
            if (pos_ == size_ && !refill()) return !word.empty();
            char c = block_[pos_];
            bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
            if (space && !word.empty()) return true;
            if (!space) word += c;
            ++pos_;
        }
    }

  private:
    bool refill() {
        std::ptrdiff_t got = file_->read(block_, kBlock);
        if (got <= 0) {
            ended_ = true;
            pos_ = size_;  // the spot stays in the last block read
            return false;
        }
        size_ = static_cast<std::size_t>(got);
        pos_ = 0;
        return true;
    }
    std::unique_ptr<platform::InputFile> file_;
    char block_[kBlock];
    std::size_t pos_ = 0, size_ = 0;
    bool ended_ = false;
};

// Words compared pair by pair; "!" in the output is "not in the required form".
inline judgement::Result judge(const judgement::Test& test, platform::Io& io) {
    judgement::Result r;
    auto out = io.openRead(test.output);
    if (!out) {
        r.kind = judgement::Kind::presentationError;
        r.message = "no output";
        return r;
    }
    auto ans = io.openRead(test.answer);
    if (!ans) {
        r.kind = judgement::Kind::judgeError;
        r.message = "no answer";
        return r;
    }
    WordReader o(std::move(out)), a(std::move(ans));
    for (int k = 1;; ++k) {
        std::string x, y;
        bool hasX = o.next(x), hasY = a.next(y);
        r.what = "item " + std::to_string(k);
        if (!hasX && !hasY) {
            r.kind = judgement::Kind::accepted;
            r.message = "OK";
            r.what.clear();
            return r;
        }
        if (x == "!") {
            r.kind = judgement::Kind::presentationError;
            r.message = "bad form";
            return r;
        }
        if (hasX != hasY || x != y) {
            r.kind = judgement::Kind::wrongAnswer;
            r.message = "differ";
            r.trailingOutput = hasX && !hasY;
            return r;
        }
    }
}

// Standard streams held in memory.
class MemoryStreams final : public adapters::Streams {
  public:
    std::string in, err;
    bool failStdin = false;
    std::size_t chunk = 1 << 16;             // the most one read() returns: a pipe's pieces
    bool closedAtStart = false;              // as the judge may hand it over
    std::size_t failAt = std::string::npos;  // a read at or past this offset fails
    std::unique_ptr<platform::InputFile> openStdin() override {
        if (closedAtStart) throw platform::MachineFault("standard input was closed");
        if (failStdin) return nullptr;
        stdinIo_.chunk = chunk;
        if (failAt != std::string::npos) stdinIo_.failAt["stdin"] = failAt;
        stdinIo_.files["stdin"] = in;
        return stdinIo_.openRead("stdin");
    }
    bool writeStderr(std::string_view bytes) override {
        err.append(bytes);
        return true;
    }

  private:
    testio::MemoryIo stdinIo_;
};

}  // namespace fake
