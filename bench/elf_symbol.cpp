/*
 * Turns the start of a demangled function name into the place of its code in the file. The whole
 * file is read into memory, SymbolAddress searches its symbol tables for the virtual address, and
 * the program headers then map that address to a file offset. Structures are fetched through
 * ReadAt, which throws when one would reach past the end.
 */
#include "elf_symbol.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

template <typename T> T ReadAt(const std::vector<char>& file, std::uint64_t offset) {
    // The offset is compared first so that the unsigned subtraction cannot wrap.
    if (offset > file.size() || file.size() - offset < sizeof(T))
        throw std::runtime_error("truncated ELF file");
    T value;
    // Copied, since an offset in the file need not be aligned for T.
    std::memcpy(&value, file.data() + offset, sizeof(T));
    return value;
}

std::string Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                     &std::free);
    // A name that is not mangled, such as main, fails to demangle and is used as it stands.
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

std::uint64_t SymbolAddress(const std::vector<char>& file, const Elf64_Ehdr& header,
                            const std::string& prefix) {
    for (unsigned section = 0; section < header.e_shnum; ++section) {
        const auto table =
            ReadAt<Elf64_Shdr>(file, header.e_shoff + std::uint64_t{section} * header.e_shentsize);
        // A stripped executable has no SHT_SYMTAB, but its dynamic symbols may remain.
        if (table.sh_type != SHT_SYMTAB && table.sh_type != SHT_DYNSYM)
            continue;
        // sh_link is the index of the section that holds this table's names.
        const auto strings =
            ReadAt<Elf64_Shdr>(file, header.e_shoff + std::uint64_t{table.sh_link} * header.e_shentsize);
        for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
            const auto symbol = ReadAt<Elf64_Sym>(file, table.sh_offset + at);
            // A value of 0 marks a function that is imported, not defined here.
            if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_value == 0 ||
                strings.sh_offset + symbol.st_name >= file.size())
                continue;
            const char* name = file.data() + strings.sh_offset + symbol.st_name;
            if (std::strchr(name, '.'))
                continue; // a compiler's split-off part such as ".cold", not the entry
            if (Demangled(name).starts_with(prefix))
                return symbol.st_value;
        }
    }
    throw std::runtime_error("no function " + prefix + "...) in the symbols");
}

} // namespace

std::uint64_t FunctionFileOffset(const std::string& elfFile, const std::string& demangledPrefix) {
    std::ifstream in(elfFile, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + elfFile);
    const std::vector<char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto header = ReadAt<Elf64_Ehdr>(file, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error(elfFile + " is no 64-bit ELF file");
    const std::uint64_t address = SymbolAddress(file, header, demangledPrefix);
    for (unsigned segment = 0; segment < header.e_phnum; ++segment) {
        const auto load =
            ReadAt<Elf64_Phdr>(file, header.e_phoff + std::uint64_t{segment} * header.e_phentsize);
        // An address 0x401230 in a segment loaded at 0x401000 from offset 0x1000 gives 0x1230.
        // p_filesz is the limit because memory beyond it has no bytes in the file.
        if (load.p_type == PT_LOAD && address >= load.p_vaddr && address < load.p_vaddr + load.p_filesz)
            return address - load.p_vaddr + load.p_offset;
    }
    throw std::runtime_error(demangledPrefix + "...) lies in no loaded segment of " + elfFile);
}

} // namespace bench
