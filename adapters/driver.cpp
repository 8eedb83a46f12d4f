// SPDX-License-Identifier: MIT
#include "adapters/driver.h"

#include <algorithm>
#include <new>

#include "adapters/diagnosis.h"

namespace adapters {
namespace {

// A file read for a judge: a read the machine failed (an I/O error) is a
// judge error with its reason, never the verdict the core gives a file that
// cannot be read.
class MachineFaultsThrown final : public platform::InputFile {
  public:
    MachineFaultsThrown(std::unique_ptr<platform::InputFile> file, std::string name)
        : file_(std::move(file)), name_(std::move(name)) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        return checked(file_->read(buffer, size));
    }
    std::ptrdiff_t readSplit(char* buffer, std::size_t size, char* more,
                             std::size_t moreSize) override {
        return checked(file_->readSplit(buffer, size, more, moreSize));
    }

  private:
    std::ptrdiff_t checked(std::ptrdiff_t n) const {
        if (n == -1) {
            std::string why = file_->machineFault();
            if (!why.empty()) throw platform::MachineFault("cannot read " + name_ + ": " + why);
        }
        return n;
    }
    std::unique_ptr<platform::InputFile> file_;
    std::string name_;
};

// The Io the core reads through: standard input under the name
// judgement::standardInput, everything else as the platform has it.
class StdinIo final : public platform::ForwardingIo {
  public:
    StdinIo(platform::Io& base, Streams& streams) : ForwardingIo(base), streams_(streams) {}
    std::unique_ptr<platform::InputFile> openRead(const std::string& path) override {
        const bool fromStdin = path == judgement::standardInput;
        std::unique_ptr<platform::InputFile> file =
            fromStdin ? streams_.openStdin() : base_.openRead(path);
        if (!file) return file;
        return std::make_unique<MachineFaultsThrown>(std::move(file),
                                                     fromStdin ? "standard input" : path);
    }
    bool isFile(const std::string& path) override {
        return path == judgement::standardInput || base_.isFile(path);
    }

  private:
    Streams& streams_;
};

// The files of the test, which no result may be written onto.
platform::OwnFiles ownFiles(const judgement::Test& test) {
    platform::OwnFiles own;
    for (const std::string* path : {&test.input, &test.output, &test.answer}) {
        if (*path == judgement::standardInput)
            own.standardInput = true;
        else
            own.paths.push_back(*path);
    }
    return own;
}

// Creates every file of the delivery; why the first that fails failed, or
// empty.
std::string writeFiles(const Delivery& delivery, const judgement::Test& test, platform::Io& io) {
    const platform::OwnFiles own = ownFiles(test);
    for (const auto& [path, bytes] : delivery.files) {
        platform::Target target = io.createTarget(path, delivery.namedBy, own);
        if (target.refusal == platform::Target::Refusal::ownFile)
            return "refused to write " + path + ": it is one of the test's own files";
        if (!target.file) return "cannot write " + path;
        bool written = target.file->write(bytes);
        if (!target.file->close() || !written) return "cannot write " + path;
    }
    return {};
}

int deliver(const Convention& convention, const judgement::Result& result,
            const std::string& diagnosis, Call call, platform::Io& io, Streams& streams) {
    Delivery delivery = convention.format(result, diagnosis, call);
    // Where the verdict cannot reach the judge as the convention wants it,
    // the judge is told why on the streams that are left.
    const auto fallBack = [&](const std::string& why) {
        call.streamsOnly = true;
        delivery = convention.format(judgeError(why), diagnosis, call);
    };
    if (std::string failed = writeFiles(delivery, call.test, io); !failed.empty()) fallBack(failed);
    if (!delivery.out.empty() && !io.writeStdout(delivery.out)) {
        fallBack("cannot write standard output");
        if (!delivery.err.empty()) streams.writeStderr(delivery.err);
        return convention.failStatus;
    }
    if (!delivery.err.empty()) streams.writeStderr(delivery.err);
    return delivery.status;
}

}  // namespace

int run(const Convention& convention, Judge judge, const std::string& calledAs,
        const std::vector<std::string>& args, platform::Io& io, Streams& streams) {
    Call call = convention.parse(calledAs, args);
    if (!call.valid) return deliver(convention, judgeError(call.problem), {}, call, io, streams);

    StdinIo files(io, streams);
    judgement::Test test = call.test;
    test.positions = true;
    judgement::Result result;
    try {
        result = judge(test, files);
    } catch (const platform::MachineFault& fault) {  // a judge error, never the contestant's
        result = judgeError(fault.what());
    } catch (...) {  // out of memory, or anything else the machine failed at
        result = judgeError("the checker failed while judging");
    }
    std::string diagnosis;
    try {
        diagnosis = diagnose(result);
        if (result.answerHoldsValues) diagnosis += "; " + valuesHint(convention);
    } catch (...) {  // the diagnosis never changes the verdict
    }
    return deliver(convention, result, diagnosis, call, io, streams);
}

int main(const Convention& convention, Judge judge, const char* name, const char* version, int argc,
         char** argv) {
    try {
        std::vector<std::string> args(argv + 1, argv + std::max(argc, 1));
        const char* calledAs = argc > 0 && argv[0] != nullptr ? argv[0] : name;
        auto io = platform::systemIo(platform::Sharing::readWrite, calledAs);
        if (args == std::vector<std::string>{"--version"}) {
            const std::string line = std::string(name) + " " + version + "\n";
            return io->writeStdout(line) ? 0 : convention.failStatus;
        }
        // Asked for, the usage line is an answer, not a judge error.
        if (args == std::vector<std::string>{"--help"}) {
            const std::string line = convention.parse(calledAs, {}).problem + "\n";
            return io->writeStdout(line) ? 0 : convention.failStatus;
        }
        return run(convention, judge, calledAs, args, *io, platform::systemStreams());
    } catch (const std::bad_alloc&) {
        return convention.failStatus;  // out of memory before a verdict: the machine's fault
    }
}

}  // namespace adapters
