#include "AtspiLinkage.h"

#include <atspi/atspi.h>

#include <cstring>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

namespace qv::AtspiLinkage {

namespace {

struct Relocations {
    const ElfW(Rela)* entries = nullptr;
    ElfW(Xword) size = 0;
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
    Relocations plain;
    Relocations calls;
    bool callsUseRela = false;
    for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_SYMTAB:
            symbols = reinterpret_cast<const ElfW(Sym)*>(address(entry->d_un.d_ptr));
            break;
        case DT_STRTAB:
            names = reinterpret_cast<const char*>(address(entry->d_un.d_ptr));
            break;
        case DT_RELA:
            plain.entries = reinterpret_cast<const ElfW(Rela)*>(address(entry->d_un.d_ptr));
            break;
        case DT_RELASZ:
            plain.size = entry->d_un.d_val;
            break;
        case DT_JMPREL:
            calls.entries = reinterpret_cast<const ElfW(Rela)*>(address(entry->d_un.d_ptr));
            break;
        case DT_PLTRELSZ:
            calls.size = entry->d_un.d_val;
            break;
        case DT_PLTREL:
            callsUseRela = entry->d_un.d_val == DT_RELA;
            break;
        default:
            break;
        }
    }
    if (!symbols || !names)
        return false;
    const auto namesSymbol = [&](const Relocations& table) {
        if (!table.entries)
            return false;
        for (ElfW(Xword) i = 0; i < table.size / sizeof(ElfW(Rela)); ++i) {
            const auto index = ELF64_R_SYM(table.entries[i].r_info);
            if (index != 0 && std::strcmp(names + symbols[index].st_name, symbol) == 0)
                return true;
        }
        return false;
    };
    // Only the 64-bit RELA form is read: the one x86-64 and AArch64 use.
    return namesSymbol(plain) || (callsUseRela && namesSymbol(calls));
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
