// SPDX-License-Identifier: MIT
// Every kernel table against the list of paths: a path a table neither
// lists nor leaves out would stay on the scalar twins there without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "check/kernels.h"
#include "cpu/cpu.h"
#include "gridflip/kernels.h"
#include "linematch/kernels.h"
#include "reading/block_count.h"

namespace {

struct Table {
    const char* name;
    std::span<const cpu::Path> listed, leftOut;
};

const Table kTables[] = {
    {"check/kernels.h", check::kPaths, check::kPathsLeftOut},
    {"linematch/kernels.h", linematch::kPaths, linematch::kPathsLeftOut},
    {"gridflip/kernels.h", gridflip::kPaths, gridflip::kPathsLeftOut},
    {"reading/block_count.h", reading::kBlockCountPaths, reading::kBlockCountPathsLeftOut},
};

bool holds(std::span<const cpu::Path> paths, cpu::Path path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

TEST(KernelTables, EveryPathListedOrLeftOutOnce) {
    for (const Table& table : kTables) {
        SCOPED_TRACE(table.name);
        for (cpu::Path path : cpu::kEveryPath) {
            const bool listed = holds(table.listed, path), leftOut = holds(table.leftOut, path);
            EXPECT_TRUE(listed || leftOut) << cpu::name(path) << " is neither listed nor left out";
            EXPECT_FALSE(listed && leftOut) << cpu::name(path) << " is listed and left out";
        }
    }
}

// The lists are what PathChoice takes: scalar first, narrowest first, each
// path once.
TEST(KernelTables, ListsRunNarrowestFirstFromScalar) {
    for (const Table& table : kTables) {
        SCOPED_TRACE(table.name);
        ASSERT_FALSE(table.listed.empty());
        EXPECT_EQ(table.listed[0], cpu::Path::scalar);
        EXPECT_TRUE(std::is_sorted(table.listed.begin(), table.listed.end()));
        EXPECT_EQ(std::adjacent_find(table.listed.begin(), table.listed.end()), table.listed.end());
    }
}

// kEveryPath is every Path: name() knows one more only if the list missed it.
TEST(KernelTables, EveryPathIsEveryPath) {
    const auto count = static_cast<unsigned char>(std::size(cpu::kEveryPath));
    for (unsigned char i = 0; i < count; ++i)
        EXPECT_EQ(cpu::kEveryPath[i], static_cast<cpu::Path>(i));
    EXPECT_EQ(std::string(cpu::name(static_cast<cpu::Path>(count))), "?");
}

}  // namespace
