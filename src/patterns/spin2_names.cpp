#include "patterns/spin2_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "base/text.h"

namespace velmo {
namespace {

// Words that Spin2 keeps for itself, in lower case and in byte order: the
// common instruction names of the P2 assembly language (PASM2), its
// registers, conditions and effects, its directives, and the block names,
// keywords and built-in constants of Spin2. A constant of such a name does
// not compile. Taken from the Spin2 and PASM2 instruction and keyword
// names; a word missing here only goes without its note.
constexpr std::string_view kReservedWords[] = {
    "abort",     "abs",     "add",       "addct1",    "addct2",  "addct3",
    "addpix",    "addsx",   "addsxx",    "addx",      "alignl",  "alignw",
    "allowi",    "altb",    "altd",      "altgb",     "altgn",   "altgw",
    "alti",      "altr",    "alts",      "altsb",     "altsn",   "altsw",
    "and",       "andn",    "augd",      "augs",      "bitc",    "bith",
    "bitl",      "bitnc",   "bitnot",    "bitnz",     "bitrnd",  "bitz",
    "blnpix",    "bmask",   "brk",       "byte",      "bytefit", "call",
    "calla",     "callb",   "calld",     "callpa",    "callpb",  "case",
    "case_fast", "cmp",     "cmpm",      "cmpr",      "cmps",    "cmpsub",
    "cmpsx",     "cmpx",    "cogatn",    "cogbrk",    "cogid",   "coginit",
    "cogstop",   "con",     "crcbit",    "crcnib",    "dat",     "debug",
    "decmod",    "decod",   "dira",      "dirb",      "dirc",    "dirh",
    "dirl",      "dirnc",   "dirnot",    "dirnz",     "dirrnd",  "dirz",
    "djf",       "djnf",    "djnz",      "djz",       "drvc",    "drvh",
    "drvl",      "drvnc",   "drvnot",    "drvnz",     "drvrnd",  "drvz",
    "else",      "elseif",  "elseifnot", "encod",     "execf",   "false",
    "fblock",    "fge",     "fges",      "field",     "file",    "fit",
    "fle",       "fles",    "fltc",      "flth",      "fltl",    "fltnc",
    "fltnot",    "fltnz",   "fltrnd",    "fltz",      "fvar",    "fvars",
    "getbrk",    "getbyte", "getct",     "getnib",    "getptr",  "getqx",
    "getqy",     "getrnd",  "getscp",    "getword",   "getxacc", "hubset",
    "if",        "ifnot",   "ijmp1",     "ijmp2",     "ijmp3",   "ijnz",
    "ijz",       "ina",     "inb",       "incmod",    "jatn",    "jct1",
    "jct2",      "jct3",    "jfbw",      "jint",      "jmp",     "jmprel",
    "jnatn",     "jnct1",   "jnct2",     "jnct3",     "jnfbw",   "jnint",
    "jnpat",     "jnqmt",   "jnse1",     "jnse2",     "jnse3",   "jnse4",
    "jnxfi",     "jnxmt",   "jnxrl",     "jnxro",     "jpat",    "jqmt",
    "jse1",      "jse2",    "jse3",      "jse4",      "jxfi",    "jxmt",
    "jxrl",      "jxro",    "loc",       "locknew",   "lockrel", "lockret",
    "locktry",   "long",    "lookdown",  "lookdownz", "lookup",  "lookupz",
    "mergeb",    "mergew",  "mixpix",    "modc",      "modcz",   "modz",
    "mov",       "movbyts", "mul",       "mulpix",    "muls",    "muxc",
    "muxnc",     "muxnibs", "muxnits",   "muxnz",     "muxq",    "muxz",
    "neg",       "negc",    "negnc",     "negnz",     "negx",    "negz",
    "next",      "nixint1", "nixint2",   "nixint3",   "nop",     "not",
    "obj",       "or",      "org",       "orgf",      "orgh",    "other",
    "outa",      "outb",    "outc",      "outh",      "outl",    "outnc",
    "outnot",    "outnz",   "outrnd",    "outz",      "pa",      "pb",
    "pollatn",   "pollct1", "pollct2",   "pollct3",   "pollfbw", "pollint",
    "pollpat",   "pollqmt", "pollse1",   "pollse2",   "pollse3", "pollse4",
    "pollxfi",   "pollxmt", "pollxrl",   "pollxro",   "pop",     "popa",
    "popb",      "posx",    "pri",       "ptra",      "ptrb",    "pub",
    "push",      "pusha",   "pushb",     "qdiv",      "qexp",    "qfrac",
    "qlog",      "qmul",    "qrotate",   "qsqrt",     "quit",    "qvector",
    "rcl",       "rcr",     "rcz",       "rdbyte",    "rdfast",  "rdlong",
    "rdlut",     "rdpin",   "rdword",    "rep",       "repeat",  "res",
    "resi0",     "resi1",   "resi2",     "resi3",     "ret",     "reta",
    "retb",      "reti0",   "reti1",     "reti2",     "reti3",   "return",
    "rev",       "rfbyte",  "rflong",    "rfvar",     "rfvars",  "rfword",
    "rgbexp",    "rgbsqz",  "rol",       "rolbyte",   "rolnib",  "rolword",
    "ror",       "rqpin",   "sal",       "sar",       "sca",     "scas",
    "setbyte",   "setcfrq", "setci",     "setcmod",   "setcq",   "setcy",
    "setd",      "setdacs", "setint1",   "setint2",   "setint3", "setluts",
    "setnib",    "setpat",  "setq",      "setq2",     "setr",    "sets",
    "setscp",    "setse1",  "setse2",    "setse3",    "setse4",  "setword",
    "setxfrq",   "seussf",  "seussr",    "shl",       "shr",     "signx",
    "skip",      "skipf",   "splitb",    "splitw",    "stalli",  "step",
    "sub",       "subr",    "subs",      "subsx",     "subx",    "sumc",
    "sumnc",     "sumnz",   "sumz",      "test",      "testb",   "testbn",
    "testn",     "testp",   "testpn",    "tjf",       "tjnf",    "tjns",
    "tjnz",      "tjs",     "tjv",       "tjz",       "to",      "trgint1",
    "trgint2",   "trgint3", "true",      "until",     "var",     "waitatn",
    "waitct1",   "waitct2", "waitct3",   "waitfbw",   "waitint", "waitpat",
    "waitse1",   "waitse2", "waitse3",   "waitse4",   "waitx",   "waitxfi",
    "waitxmt",   "waitxrl", "waitxro",   "wc",        "wcz",     "while",
    "word",      "wordfit", "wrbyte",    "wrc",       "wrfast",  "wrlong",
    "wrlut",     "wrnc",    "wrnz",      "wrpin",     "wrword",  "wrz",
    "wxpin",     "wypin",   "wz",        "xcont",     "xinit",   "xor",
    "xoro32",    "xstop",   "xzero",     "zerox",
};

// Spin2's own symbols and the symbols it reads from the program for the
// clock and for debugging, in lower case and in byte order.
constexpr std::string_view kBuiltInSymbols[] = {
    "_clkfreq",          "_clkmode",
    "_errfreq",          "_rcfast",
    "_rcslow",           "_xinfreq",
    "_xtlfreq",          "clkfreq",
    "clkfreq_",          "clkmode",
    "clkmode_",          "debug_baud",
    "debug_coginit",     "debug_cogs",
    "debug_delay",       "debug_display_left",
    "debug_display_top", "debug_height",
    "debug_left",        "debug_log_size",
    "debug_main",        "debug_pin",
    "debug_timestamp",   "debug_top",
    "debug_width",       "debug_windows_off",
    "download_baud",
};

// Both lists are kept in byte order: the symbols for the search below,
// the words for whoever looks one up or adds one.
static_assert(std::is_sorted(std::begin(kReservedWords),
                             std::end(kReservedWords)));
static_assert(std::is_sorted(std::begin(kBuiltInSymbols),
                             std::end(kBuiltInSymbols)));

constexpr std::size_t LongestReservedWord() {
  std::size_t longest = 0;
  for (std::string_view word : kReservedWords) {
    longest = std::max(longest, word.size());
  }
  return longest;
}

constexpr std::size_t kLongest = LongestReservedWord();

// The reserved words are found through an open-addressing table of their
// hashes, built by the compiler, so that a name costs one hash over its
// bytes and, nearly always, one slot: every constant's name is looked up.
constexpr std::size_t kWordSlots = 1024;
constexpr std::size_t kWordCount = std::size(kReservedWords);
static_assert(kWordCount * 2 <= kWordSlots);
static_assert((kWordSlots & (kWordSlots - 1)) == 0);

// FNV-1a over the bytes, as they come (the caller folds the case).
constexpr std::uint32_t WordHash(std::string_view word) {
  std::uint32_t hash = 2166136261u;
  for (char c : word) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// Slot i holds 1 + the index of a reserved word, or 0 when it is empty.
using WordTable = std::array<std::uint16_t, kWordSlots>;

constexpr WordTable MakeWordTable() {
  WordTable table{};
  for (std::size_t index = 0; index < kWordCount; ++index) {
    std::size_t at = WordHash(kReservedWords[index]) & (kWordSlots - 1);
    while (table[at] != 0) at = (at + 1) & (kWordSlots - 1);
    table[at] = static_cast<std::uint16_t>(index + 1);
  }
  return table;
}

constexpr WordTable kWordTable = MakeWordTable();

// For each byte, bit n is set when a reserved word of n bytes ends in it:
// most names, such as those that end in "_", are told apart by this alone.
using EndTable = std::array<std::uint32_t, 256>;

constexpr EndTable MakeEndTable() {
  static_assert(kLongest < 32);
  EndTable table{};
  for (std::string_view word : kReservedWords) {
    const auto last = static_cast<unsigned char>(word.back());
    // Names are compared without regard to case; the words are lower case.
    const unsigned upper = last >= 'a' && last <= 'z' ? last - 32u : last;
    table[last] |= std::uint32_t{1} << word.size();
    table[upper] |= std::uint32_t{1} << word.size();
  }
  return table;
}

constexpr EndTable kEndTable = MakeEndTable();

// Most names are longer than any reserved word, or end in a byte that no
// word of their length ends in: they need no look in the table.
bool MayBeReservedWord(std::string_view name) {
  return !name.empty() && name.size() <= kLongest &&
         (kEndTable[static_cast<unsigned char>(name.back())] >> name.size() &
          1) != 0;
}

[[gnu::noinline]] bool FindReservedWord(std::string_view name) {
  char lower[kLongest];
  for (std::size_t i = 0; i < name.size(); ++i) lower[i] = LowerAscii(name[i]);
  const std::string_view folded(lower, name.size());
  for (std::size_t at = WordHash(folded) & (kWordSlots - 1);;
       at = (at + 1) & (kWordSlots - 1)) {
    const std::size_t slot = kWordTable[at];
    if (slot == 0) return false;
    if (kReservedWords[slot - 1] == folded) return true;
  }
}

// Each built-in symbol begins with "_", "c" or "d": most names need no
// search.
bool MayBeBuiltInSymbol(std::string_view name) {
  if (name.empty()) return false;
  const char first = LowerAscii(name.front());
  return first == '_' || first == 'c' || first == 'd';
}

[[gnu::noinline]] bool FindBuiltInSymbol(std::string_view name) {
  const std::string lower = LowerAscii(name);
  return std::binary_search(std::begin(kBuiltInSymbols),
                            std::end(kBuiltInSymbols), std::string_view(lower));
}

}  // namespace

bool IsSpin2ReservedWord(std::string_view name) {
  return MayBeReservedWord(name) && FindReservedWord(name);
}

bool IsSpin2BuiltInSymbol(std::string_view name) {
  return MayBeBuiltInSymbol(name) && FindBuiltInSymbol(name);
}

bool IsSpin2NameBytes(std::string_view text) {
  for (char c : text) {
    if (!IsSpin2NameByte(c)) return false;
  }
  return true;
}

std::string_view Spin2NameFault(std::string_view name) {
  return Spin2NameFault(name, IsSpin2NameBytes(name));
}

std::string_view Spin2NameFault(std::string_view name, bool name_bytes) {
  if (name.empty()) return "it is empty";
  if (!IsAsciiLetter(name.front()) && name.front() != '_') {
    return "a name begins with a letter or _";
  }
  if (name.size() == 1 && name[0] == '_') return "_ alone is no name";
  if (!name_bytes) return "a name holds only letters, digits and _";
  if (IsSpin2ReservedWord(name)) return "it is a reserved word";
  return {};
}

Spin2NameCheck CheckSpin2Name(std::string_view name, bool name_bytes) {
  // Most constant names begin with a letter, hold only name bytes and are
  // no word or symbol of Spin2's: told by the gates alone.
  if (name_bytes && !name.empty() && IsAsciiLetter(name.front()) &&
      !MayBeReservedWord(name) && !MayBeBuiltInSymbol(name)) {
    return {};
  }
  return {Spin2NameFault(name, name_bytes), IsSpin2BuiltInSymbol(name)};
}

}  // namespace velmo
