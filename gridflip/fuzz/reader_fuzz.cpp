// SPDX-License-Identifier: MIT
// TextReader against the reference reader: the first byte picks the size of
// the reads the file gives, the next bytes up to a NUL are the operations, the
// rest is the file. Every result and the failure flag must agree.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gridflip/testing/reference.h"
#include "gridflip/text_reader.h"
#include "platform/testing/memory_io.h"

namespace {

void require(bool property) {
    if (!property) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t chunk = data[0] < 128 ? data[0] % 16 + 1 : std::size_t{1} << 16;
    std::size_t split = rest.find('\0');
    std::string_view operations = rest.substr(0, split);
    std::string file(split == std::string_view::npos ? std::string_view{} : rest.substr(split + 1));

    testio::MemoryIo io;
    io.chunk = chunk;
    io.files["f"] = file;
    gridflip::TextReader reader(io, "f");
    reference::Reader model(file);
    for (char operation : operations) {
        switch (static_cast<unsigned char>(operation) % 4) {
            case 0:
                require(reader.atEnd() == model.atEnd());
                break;
            case 1:
                // readChar() is only for a reader that is not at its end.
                if (!model.atEnd())
                    require(!reader.atEnd() && reader.readChar() == model.readChar());
                break;
            case 2:
                require(reader.readInteger() == model.readInteger());
                break;
            case 3:
                reader.skipLine();
                model.skipLine();
                break;
        }
        require(reader.failed() == model.failed);
    }
    require(reader.atEnd() == model.atEnd());
    return 0;
}
