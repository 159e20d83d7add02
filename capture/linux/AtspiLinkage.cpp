#include "AtspiLinkage.h"

#include <atspi/atspi.h>

#include <cstring>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

namespace qv::AtspiLinkage {

namespace {

// The symbol a relocation names, in the process's own word size.
ElfW(Xword) symbolIndex(ElfW(Xword) info)
{
#if __ELF_NATIVE_CLASS == 64
    return ELF64_R_SYM(info);
#else
    return ELF32_R_SYM(info);
#endif
}

// One table of relocations, of either form (with or without addends).
template <class Entry>
struct Relocations {
    const Entry* entries = nullptr;
    ElfW(Xword) size = 0;

    bool namesSymbol(const ElfW(Sym)* symbols, const char* names, const char* symbol) const
    {
        if (!entries)
            return false;
        for (ElfW(Xword) i = 0; i < size / sizeof(Entry); ++i) {
            const auto index = symbolIndex(entries[i].r_info);
            if (index != 0 && std::strcmp(names + symbols[index].st_name, symbol) == 0)
                return true;
        }
        return false;
    }
};

} // namespace

bool asksLinkerFor(void* handle, const char* symbol)
{
    link_map* map = nullptr;
    if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_ld)
        return false;
    // The dynamic linker turns the table's addresses into absolute ones on most systems; where it
    // does not, they are still relative to where the library was loaded.
    const auto address = [base = map->l_addr](ElfW(Addr) value) { return value < base ? value + base : value; };
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    Relocations<ElfW(Rela)> withAddends;
    Relocations<ElfW(Rel)> plain;
    // The calls' table, in the form DT_PLTREL tells.
    ElfW(Addr) calls = 0;
    ElfW(Xword) callsSize = 0;
    ElfW(Xword) callsForm = DT_RELA;
    for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_SYMTAB:
            symbols = reinterpret_cast<const ElfW(Sym)*>(address(entry->d_un.d_ptr));
            break;
        case DT_STRTAB:
            names = reinterpret_cast<const char*>(address(entry->d_un.d_ptr));
            break;
        case DT_RELA:
            withAddends.entries = reinterpret_cast<const ElfW(Rela)*>(address(entry->d_un.d_ptr));
            break;
        case DT_RELASZ:
            withAddends.size = entry->d_un.d_val;
            break;
        case DT_REL:
            plain.entries = reinterpret_cast<const ElfW(Rel)*>(address(entry->d_un.d_ptr));
            break;
        case DT_RELSZ:
            plain.size = entry->d_un.d_val;
            break;
        case DT_JMPREL:
            calls = address(entry->d_un.d_ptr);
            break;
        case DT_PLTRELSZ:
            callsSize = entry->d_un.d_val;
            break;
        case DT_PLTREL:
            callsForm = entry->d_un.d_val;
            break;
        default:
            break;
        }
    }
    if (!symbols || !names)
        return false;
    if (withAddends.namesSymbol(symbols, names, symbol) || plain.namesSymbol(symbols, names, symbol))
        return true;
    if (!calls)
        return false;
    if (callsForm == DT_REL) {
        const Relocations<ElfW(Rel)> table{reinterpret_cast<const ElfW(Rel)*>(calls), callsSize};
        return table.namesSymbol(symbols, names, symbol);
    }
    const Relocations<ElfW(Rela)> table{reinterpret_cast<const ElfW(Rela)*>(calls), callsSize};
    return table.namesSymbol(symbols, names, symbol);
}

bool reachesProgramSetup()
{
    void* library = dlopen("libatspi.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return false;
    const bool asks = asksLinkerFor(library, connectionSetup);
    dlclose(library);
    return asks
           && dlsym(RTLD_DEFAULT, connectionSetup) == reinterpret_cast<void*>(&atspi_dbus_connection_setup_with_g_main);
}

} // namespace qv::AtspiLinkage
