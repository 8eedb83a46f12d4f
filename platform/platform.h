// SPDX-License-Identifier: MIT
// The only interface between the checkers and the operating system. Each
// platform implements it in one file (posix.cpp, windows.cpp); the checkers'
// cores take an Io& so that tests can run them in-process on files in memory
// and make any call fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A file opened for reading, read strictly forwards.
class InputFile {
  public:
    virtual ~InputFile() = default;
    // Reads up to `size` bytes into `buffer`: the count read, 0 at the end of
    // the file, -1 on a read error.
    virtual std::ptrdiff_t read(char* buffer, std::size_t size) = 0;
    // The same into `buffer` and then `more`, in one call where the platform
    // has one; elsewhere into `buffer` alone, a short read.
    virtual std::ptrdiff_t readSplit(char* buffer, std::size_t size, char* more,
                                     std::size_t moreSize) {
        (void)more, (void)moreSize;
        return read(buffer, size);
    }
    // After a read returned -1: why, when the machine failed it (the disk or
    // the network gave an I/O error, the kernel had no memory for it), which
    // is no fault of the file's, or standard input handed over as something
    // that cannot be read at all; empty when the file itself cannot be read.
    virtual std::string machineFault() const { return {}; }
};

// A file created (or emptied) for writing.
class OutputFile {
  public:
    virtual ~OutputFile() = default;
    // Writes all of `bytes`, or returns false; after a failure the file is
    // left empty and later writes fail too, so no cut-off line remains.
    virtual bool write(std::string_view bytes) = 0;
    // Flushes and closes; false if anything written did not reach the file.
    // A close that fails (as a network file system reports a failed
    // write-back) leaves a regular file empty too, as a failed write does.
    virtual bool close() = 0;
};

// The machine or the judge's set-up failed the run, not the files: too many
// open files, no memory left, a standard stream the judge closed and the run
// needs. Never a verdict on the contestant's output; what() says which.
class MachineFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The files of the test a result must never be written onto.
struct OwnFiles {
    std::vector<std::string> paths;
    bool standardInput = false;  // the output is read from standard input
};

// What createTarget opened, or why it opened nothing.
struct Target {
    enum class Refusal { none, cannotOpen, ownFile };
    std::unique_ptr<OutputFile> file;
    Refusal refusal = Refusal::none;
};

// Who chose the name of a file a result goes to.
enum class NamedBy {
    judge,    // a path the judge passed: followed wherever it points
    program,  // a name the program chose in a folder the judge passed: as create()
};

class Io {
  public:
    virtual ~Io() = default;
    // Null when the path cannot be opened for reading; a directory cannot.
    // Opening never waits: a FIFO with no writer reads as an empty file.
    // Throws MachineFault when the machine refused (too many open files, no
    // memory), which is no fault of the file's, and when any later call on
    // the way to the first read failed (the status check): the file was there.
    virtual std::unique_ptr<InputFile> openRead(const std::string& path) = 0;
    // True when an entry of that name exists and is not a directory. Throws
    // MachineFault when the machine refused the look-up (no memory).
    virtual bool isFile(const std::string& path) = 0;
    // Creates or empties the file; null when that fails. On POSIX only a
    // regular file with no other name (no symbolic or hard link, no FIFO or
    // device) is emptied; anything else is left as it is and gives null.
    virtual std::unique_ptr<OutputFile> create(const std::string& path) = 0;
    // Opens a file a result is delivered to. A path the judge named is written
    // wherever it points (a device, a FIFO with a reader, a symbolic link) and
    // only a regular file is emptied; a name the program chose is opened as
    // create() opens it. Either way nothing is emptied or written when it is
    // the same file as one of `own` (same device and inode; on Windows the
    // same volume and file index): Refusal::ownFile.
    virtual Target createTarget(const std::string& path, NamedBy namedBy, const OwnFiles& own) = 0;
    // Writes all of `bytes` to standard output, or returns false (also when
    // the judge closed it before the start); when standard output is a
    // regular file, what a failed call wrote of `bytes` is taken back.
    virtual bool writeStdout(std::string_view bytes) = 0;
    // The running program's file name without its directory.
    virtual std::string programName() = 0;
    // Offset of `code` within the running program's image.
    virtual std::uint32_t imageOffset(const void* code) = 0;
};

// An Io that hands every call to another, so that a wrapper overrides only
// what it changes.
class ForwardingIo : public Io {
  public:
    explicit ForwardingIo(Io& base) : base_(base) {}
    std::unique_ptr<InputFile> openRead(const std::string& path) override {
        return base_.openRead(path);
    }
    bool isFile(const std::string& path) override { return base_.isFile(path); }
    std::unique_ptr<OutputFile> create(const std::string& path) override {
        return base_.create(path);
    }
    Target createTarget(const std::string& path, NamedBy namedBy, const OwnFiles& own) override {
        return base_.createTarget(path, namedBy, own);
    }
    bool writeStdout(std::string_view bytes) override { return base_.writeStdout(bytes); }
    std::string programName() override { return base_.programName(); }
    std::uint32_t imageOffset(const void* code) override { return base_.imageOffset(code); }

  protected:
    Io& base_;
};

// The standard streams beside standard output, which only the judges'
// conventions use.
class Streams {
  public:
    virtual ~Streams() = default;
    // Standard input as a file; when it is in non-blocking mode, a read waits
    // for bytes instead of failing. Throws MachineFault when the judge closed
    // it before the start.
    virtual std::unique_ptr<InputFile> openStdin() = 0;
    // Writes all of `bytes` to standard error, or returns false (also when the
    // judge closed it before the start).
    virtual bool writeStderr(std::string_view bytes) = 0;
};

// Who else may use a file while a checker holds it open. Only Windows locks
// open files; on POSIX, denyWrite refuses only the files the process itself
// holds open for writing, the ones it knows of, so both builds give the same
// bytes when an argument names the program's own result file.
enum class Sharing {
    denyWrite,  // others may read it, not write it; a file someone is writing cannot be opened
    readWrite,  // others may read and write it meanwhile, as the C runtime's fopen allows
};

// The real operating system, for one run of a checker. `argv0` (may be null)
// names the program when the system cannot (programName). Obtaining it also
// makes a write that cannot be delivered (a closed pipe, the file-size limit)
// fail with an error instead of ending the process with a signal, and holds
// the places of standard streams the judge closed (on /dev/null, so that no
// file opened later is taken for one of them); a stream closed at the start
// still counts as closed: what is due on it is not delivered.
std::unique_ptr<Io> systemIo(Sharing sharing, const char* argv0);

// The real standard input and standard error, in binary mode.
Streams& systemStreams();

// The arguments after the program name, split by the judge's command-line
// rule; an argument that is empty (a bare pair of quotes) is not counted.
std::vector<std::string> commandArguments(int argc, char** argv);

// The arguments after the program name as the C runtime delivers them, with
// file-name wildcards expanded; empty arguments are kept.
std::vector<std::string> expandedArguments(int argc, char** argv);

}  // namespace platform
