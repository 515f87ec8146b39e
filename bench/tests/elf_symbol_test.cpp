/*
 * Checks FunctionFileOffset against the running test program itself: the bytes found in the file
 * at the returned offset are compared with those at the function's address in memory. Missing
 * symbols, missing files and a picture in place of a program must each raise a runtime_error.
 */
#include "elf_symbol.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace bench_test_functions {
// Kept out of line so that the function has code of its own to find; the empty asm keeps the
// compiler from optimising calls away.
[[gnu::noinline]] int TripleOf(int value) {
    asm volatile("");
    return value * 3 + 1;
}
} // namespace bench_test_functions

namespace bench {
namespace {

std::vector<unsigned char> FileBytes(const char* path, std::uint64_t offset, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    // Zero-filled at first, so a short read leaves zeros at the end.
    std::vector<unsigned char> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    return bytes;
}

// The file offset must point at the very bytes the function runs from in memory.
TEST(FunctionFileOffset, PointsAtTheFunctionsCode) {
    const std::uint64_t offset = FunctionFileOffset("/proc/self/exe", "bench_test_functions::TripleOf(");
    const auto* code = reinterpret_cast<const unsigned char*>(&bench_test_functions::TripleOf);
    const std::vector<unsigned char> inMemory(code, code + 16);
    EXPECT_EQ(FileBytes("/proc/self/exe", offset, 16), inMemory);
    EXPECT_EQ(bench_test_functions::TripleOf(2), 7);
}

TEST(FunctionFileOffset, RefusesWhatIsNotThere) {
    EXPECT_THROW(FunctionFileOffset("/proc/self/exe", "bench_test_functions::NoSuchFunction("),
                 std::runtime_error);
    EXPECT_THROW(FunctionFileOffset("/nonexistent/program", "main"), std::runtime_error);
    EXPECT_THROW(FunctionFileOffset(PLUFFEL_BENCH_FACE_NORMAL, "main"), std::runtime_error);
}

} // namespace
} // namespace bench
