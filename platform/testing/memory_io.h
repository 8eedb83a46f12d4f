// SPDX-License-Identifier: MIT
// An Io whose files live in memory, for running a checker's core in-process:
// tests and fuzz targets set up files, make reads or writes fail, and read
// back what the core wrote.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "platform/platform.h"

namespace testio {

class MemoryIo final : public platform::Io {
  public:
    std::map<std::string, std::string> files;   // name -> bytes
    std::set<std::string> directories;          // names that are directories
    std::map<std::string, std::size_t> failAt;  // a read at or past this offset fails
    std::set<std::string> unwritable;           // create() fails, or writes fail with failWrites
    bool failWrites = false;                    // writes to created files fail
    bool failStdout = false;
    std::size_t chunk = 1 << 16;  // the most one read() returns
    std::string out;              // everything written to standard output
    int opened = 0;               // openRead() calls that succeeded
    std::string name = "checker";

    std::unique_ptr<platform::InputFile> openRead(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end() || directories.count(path)) return nullptr;
        ++opened;
        auto fail = failAt.find(path);
        return std::make_unique<Input>(
            it->second, fail == failAt.end() ? std::string::npos : fail->second, chunk);
    }
    bool isFile(const std::string& path) override {
        return files.count(path) && !directories.count(path);
    }
    std::unique_ptr<platform::OutputFile> create(const std::string& path) override {
        if (directories.count(path) || unwritable.count(path)) return nullptr;
        files[path].clear();
        return std::make_unique<Output>(files[path], failWrites);
    }
    // Memory has neither links nor devices: a file is one of the test's own
    // when its name is.
    platform::Target createTarget(const std::string& path, platform::NamedBy,
                                  const platform::OwnFiles& own) override {
        if (std::find(own.paths.begin(), own.paths.end(), path) != own.paths.end())
            return {nullptr, platform::Target::Refusal::ownFile};
        platform::Target target;
        target.file = create(path);
        if (!target.file) target.refusal = platform::Target::Refusal::cannotOpen;
        return target;
    }
    bool writeStdout(std::string_view bytes) override {
        if (failStdout) return false;
        out.append(bytes);
        return true;
    }
    std::string programName() override { return name; }
    std::uint32_t imageOffset(const void*) override { return 0x1234ABCD; }

  private:
    class Input final : public platform::InputFile {
      public:
        Input(const std::string& bytes, std::size_t failAt, std::size_t chunk)
            : bytes_(bytes), failAt_(failAt), chunk_(chunk) {}
        std::ptrdiff_t read(char* buffer, std::size_t size) override {
            if (pos_ >= failAt_) return -1;
            std::size_t n = std::min({size, chunk_, bytes_.size() - pos_, failAt_ - pos_});
            std::memcpy(buffer, bytes_.data() + pos_, n);
            pos_ += n;
            return static_cast<std::ptrdiff_t>(n);
        }
        // The chunk spans both pieces, as a readv() does.
        std::ptrdiff_t readSplit(char* buffer, std::size_t size, char* more,
                                 std::size_t moreSize) override {
            const std::ptrdiff_t first = read(buffer, size);
            if (first < 0 || static_cast<std::size_t>(first) < size || size >= chunk_) return first;
            const std::size_t chunk = chunk_;
            chunk_ -= size;
            const std::ptrdiff_t second = read(more, moreSize);
            chunk_ = chunk;
            return first + std::max<std::ptrdiff_t>(second, 0);
        }

      private:
        const std::string& bytes_;
        std::size_t failAt_;
        std::size_t chunk_;
        std::size_t pos_ = 0;
    };

    class Output final : public platform::OutputFile {
      public:
        Output(std::string& target, bool fail) : target_(target), fail_(fail) {}
        bool write(std::string_view bytes) override {
            if (fail_ || closed_) return false;
            target_.append(bytes);
            return true;
        }
        bool close() override {
            bool ok = !closed_ && !fail_;
            closed_ = true;
            return ok;
        }

      private:
        std::string& target_;
        bool fail_;
        bool closed_ = false;
    };
};

}  // namespace testio
