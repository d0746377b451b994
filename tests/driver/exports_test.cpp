// The built shared library's interface: all 47 entry names are found with dlopen/dlsym, and
// its dynamic symbol table defines those names and nothing else.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

const std::set<std::string> kExports = {
    "KX81DOAZRO",        "KX81RESETCAL",      "KX81RDSERIALNUMBER", "KX81RDSYSCONFIG",
    "KX81RDSYSID",       "KX81RDDATA",        "KX81SELECTOPMODES",  "KX81SELECTCHANNEL",
    "KX81SETCALMODE",    "KX81SETFILTER",     "KX81SETGAIN",        "KX81SETIEXC",
    "KX81SETVEXC",       "KX81SETADDRESS",    "KX81DOTESTABAL",     "KX81DOTESTAZRO",
    "KX81LDHWCAL",       "KX81RDADCBITS",     "KX81RDCCADCBITS",    "KX81RDCMDSTATUS",
    "KX81RDDAC",         "KX81RDDEBUGMODE",   "KX81RDCOMMANDSET",   "KX81RDDIGTYPE",
    "KX81RDFWREV",       "KX81RDSYSMODE",     "KX81RDSYSMODE2",     "KX81RDUNCALMAP",
    "KX81SELDEBUGMODE",  "KX81SELFECODE",     "KX81SELFILTBYCODE",  "KX81SELGAINBYCODE",
    "KX81SELIEXCBYCODE", "KX81SELSYSMODE",    "KX81SELSYSMODE2",    "KX81SELVCALATTNSTATE",
    "KX81SELVEXCBYCODE", "KX81WRDAC",         "KX81RDEEBYTE",       "KX81RDEEWORD",
    "KX81RDEEDWORD",     "KX81RDEEBLOCK",     "KX81WREEBYTE",       "KX81WREEWORD",
    "KX81WREEDWORD",     "KX81WREEBLOCK",     "WEP"};

// Names of the symbols the ELF file defines in its dynamic symbol table.
std::set<std::string> DefinedDynamicSymbols(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  if (file.size() < sizeof(Elf64_Ehdr)) return names;
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(file.data());
  const auto* sh = reinterpret_cast<const Elf64_Shdr*>(file.data() + eh->e_shoff);
  for (int s = 0; s < eh->e_shnum; ++s) {
    if (sh[s].sh_type != SHT_DYNSYM) continue;
    const char* strings = file.data() + sh[sh[s].sh_link].sh_offset;
    const auto* sym = reinterpret_cast<const Elf64_Sym*>(file.data() + sh[s].sh_offset);
    for (std::size_t k = 0; k < sh[s].sh_size / sizeof(Elf64_Sym); ++k) {
      const int bind = ELF64_ST_BIND(sym[k].st_info);
      if (sym[k].st_shndx != SHN_UNDEF && (bind == STB_GLOBAL || bind == STB_WEAK)) {
        names.insert(strings + sym[k].st_name);
      }
    }
  }
  return names;
}

TEST(Exports, AllFortySevenNamesAreFoundByName) {
  ASSERT_EQ(kExports.size(), 47u);
  void* lib = dlopen(KX81CAL_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const std::string& name : kExports) EXPECT_NE(dlsym(lib, name.c_str()), nullptr) << name;
  // The mixed-case names are the header's, not the library's.
  EXPECT_EQ(dlsym(lib, "kx81RdEeByte"), nullptr);
  EXPECT_EQ(dlsym(lib, "BuildHeader"), nullptr);
  using Wep = std::int16_t (*)(std::int16_t);
  EXPECT_EQ(reinterpret_cast<Wep>(dlsym(lib, "WEP"))(0), 1);
  dlclose(lib);
}

TEST(Exports, NothingElseIsExported) {
  EXPECT_EQ(DefinedDynamicSymbols(KX81CAL_FILE), kExports);
}

}  // namespace
