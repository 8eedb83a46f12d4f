// The jury's diagnosis: where a verdict was decided and, when it is one of the
// classic causes, why. The readers of the cores keep no positions of their
// own; the adapters watch every file the core reads through WatchedIo, which
// counts lines per block and keeps the first and the last two blocks, so the
// line and offset of the decided byte are known without a second pass.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "judgement/result.h"
#include "platform/platform.h"

namespace adapters {

// What an adapter saw of one file while the core read it.
struct FileWatch {
    struct Block {
        std::uint64_t start = 0;        // offset of its first byte
        std::uint64_t linesBefore = 0;  // LF bytes before it
        std::string bytes;
    };
    std::uint64_t delivered = 0;  // bytes handed to the core
    std::uint64_t lines = 0;      // LF bytes among them
    std::string first;            // the first block, as read
    Block previous, last;         // the last two blocks
    std::optional<std::uint64_t> firstNul;
    enum class LineEnd { none, lf, crlf } lineEnd = LineEnd::none;  // of the first line
    bool ended = false;                                             // a read returned 0
    bool failed = false;                                            // a read failed
    char lastByte = 0;

    void record(const char* bytes, std::size_t size);
};

// An Io that hands the core watched files, and standard input under the name
// judgement::standardInput.
class WatchedIo final : public platform::Io {
  public:
    using StdinOpener = std::function<std::unique_ptr<platform::InputFile>()>;
    WatchedIo(platform::Io& base, StdinOpener openStdin);

    std::unique_ptr<platform::InputFile> openRead(const std::string& path) override;
    bool isFile(const std::string& path) override;
    std::unique_ptr<platform::OutputFile> create(const std::string& path) override;
    bool writeStdout(std::string_view bytes) override;
    std::string programName() override;
    std::uint32_t imageOffset(const void* code) override;

    // The watch of the nth opening of `path` (0 first), or null.
    const FileWatch* watch(const std::string& path, int nth = 0) const;

  private:
    platform::Io& base_;
    StdinOpener openStdin_;
    std::vector<std::pair<std::string, std::unique_ptr<FileWatch>>> watches_;
};

// Bytes as an ASCII string literal for the jury: quotes, \\ \" \r \n \t and
// \xNN escapes; at most `limit` bytes of `raw`, then " (cut)" when longer.
std::string quoted(std::string_view raw, std::size_t limit = 30);

// One line of ASCII for the jury about a verdict other than accepted; empty
// for a pass.
std::string diagnose(const judgement::Result& result, const judgement::Test& test,
                     const WatchedIo& io);

}  // namespace adapters
