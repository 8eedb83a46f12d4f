// Standard input and standard error as raw bytes, on POSIX and Windows.
#include <cerrno>

#include "adapters/driver.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace adapters {
namespace {

#ifdef _WIN32
long readFd(int fd, char* buffer, std::size_t size) {
    // The CRT call takes an unsigned count and returns an int, so a larger request is cut to 1 GiB
    // and comes back as a short read.
    unsigned n = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return _read(fd, buffer, n);
}
long writeFd(int fd, const char* bytes, std::size_t size) {
    unsigned n = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return _write(fd, bytes, n);
}
#else
long readFd(int fd, char* buffer, std::size_t size) {
    return static_cast<long>(::read(fd, buffer, size));
}
long writeFd(int fd, const char* bytes, std::size_t size) {
    return static_cast<long>(::write(fd, bytes, size));
}
#endif

class StdinFile final : public platform::InputFile {
  public:
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        // A signal can interrupt the call before a byte arrives, and only then is it repeated; 0
        // passes through as the end of input.
        for (;;) {
            long got = readFd(0, buffer, size);
            if (got >= 0) return got;
            if (errno != EINTR) return -1;
        }
    }
};

class SystemStreams final : public Streams {
  public:
    std::unique_ptr<platform::InputFile> openStdin() override {
#ifdef _WIN32
        // Must come before the first read: text mode would turn "\r\n" into "\n" and shift byte
        // offsets.
        if (_setmode(0, _O_BINARY) == -1) return nullptr;
#endif
        return std::make_unique<StdinFile>();
    }
    bool writeStderr(std::string_view bytes) override {
#ifdef _WIN32
        _setmode(2, _O_BINARY);
#endif
        while (!bytes.empty()) {
            long put = writeFd(2, bytes.data(), bytes.size());
            if (put < 0 && errno == EINTR) continue;
            // A count of 0 is a failure too, or the loop would spin without shortening bytes.
            if (put <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
        return true;
    }
};

}  // namespace

Streams& systemStreams() {
    // Built at the first call and shared from then on; the caller gets a reference and owns
    // nothing.
    static SystemStreams streams;
    return streams;
}

}  // namespace adapters
