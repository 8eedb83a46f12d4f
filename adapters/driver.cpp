#include "adapters/driver.h"

#include <algorithm>
#include <new>

#include "adapters/diagnosis.h"

namespace adapters {
namespace {

// Creates every file of the delivery; the first path that fails, or empty.
std::string writeFiles(const Delivery& delivery, platform::Io& io) {
    for (const auto& [path, bytes] : delivery.files) {
        std::unique_ptr<platform::OutputFile> file = io.create(path);
        if (!file) return path;
        bool written = file->write(bytes);
        if (!file->close() || !written) return path;
    }
    return {};
}

int deliver(const Convention& convention, const judgement::Result& result,
            const std::string& diagnosis, Call call, platform::Io& io, Streams& streams) {
    Delivery delivery = convention.format(result, diagnosis, call);
    std::string failed = writeFiles(delivery, io);
    if (!failed.empty()) {
        // The verdict cannot reach the judge as the convention wants it: say
        // so on the streams that are left.
        call.files = false;
        delivery = convention.format(judgeError("cannot write " + failed), diagnosis, call);
    }
    bool sent = delivery.out.empty() || io.writeStdout(delivery.out);
    if (!delivery.err.empty()) streams.writeStderr(delivery.err);
    return sent ? delivery.status : convention.failStatus;
}

}  // namespace

int run(const Convention& convention, Judge judge, const std::string& calledAs,
        const std::vector<std::string>& args, platform::Io& io, Streams& streams) {
    Call call = convention.parse(calledAs, args);
    if (!call.valid) return deliver(convention, judgeError(call.problem), {}, call, io, streams);

    WatchedIo watched(io, [&streams] { return streams.openStdin(); });
    judgement::Result result;
    try {
        result = judge(call.test, watched);
    } catch (...) {  // out of memory, or anything else the machine failed at
        result = judgeError("the checker failed while judging");
    }
    std::string diagnosis;
    try {
        diagnosis = diagnose(result, call.test, watched);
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
        return run(convention, judge, calledAs, args, *io, systemStreams());
    } catch (const std::bad_alloc&) {
        return convention.failStatus;  // out of memory before a verdict: the machine's fault
    }
}

}  // namespace adapters
