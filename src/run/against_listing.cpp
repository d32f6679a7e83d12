#include "run/against_listing.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "base/numbers.h"
#include "base/text.h"
#include "io/signal_cleanup.h"

namespace velmo {
namespace {

std::string Longs(std::int64_t n) {
  return std::to_string(n) + (n == 1 ? " long" : " longs");
}

std::string JoinNames(const std::vector<std::string_view>& names) {
  std::string joined;
  for (const std::string_view name : names) {
    if (!joined.empty()) joined.append(", ");
    joined.append(name);
  }
  return joined;
}

// Whether the word is a call of debug(), in any case.
bool CallsDebug(std::string_view word) {
  return EqualsLowerAscii(word.substr(0, word.find('(')), "debug");
}

// What makes the compiler's count differ, where the listing tells; `code`
// is the counted line's.
std::string Cause(const CompilerListing& listing, const ListedLine* listed,
                  const CountedLine* counted, std::string_view code) {
  if (listed == nullptr) return "";
  if (listed->included_bytes > 0) {
    const std::string& file =
        listed->included_file >= 0
            ? listing.files[static_cast<std::size_t>(listed->included_file)]
                  .name
            : std::string("file");
    return "the included " + file + " emits " +
           Longs((listed->included_bytes + 3) / 4);
  }
  if (listed->repeated) return "ditto repeats the line";
  if (listed->continued) {
    return "the line ends a statement continued with ..., all of whose longs "
           "are here";
  }
  if (counted == nullptr) return "";
  // The "##" in its code, brace comments left out, and its words.
  const std::int64_t code_marks = ListingPrefixMarks(code);
  std::array<std::string_view, 2> words;
  ListingWords(code, words);
  if (CallsDebug(words[0]))
    return "debug() emits nothing in a build without -g";
  if (listed->prefix_marks > code_marks) return "## in a macro";
  if (counted->longs - 1 > code_marks) {
    return "velmo counts ## in a comment, which the compiler passes over";
  }
  if (listed->labelled_data) {
    return "the compiler takes the first word for a label and the rest "
           "for data";
  }
  if (listed->bytes == 0 && !words[0].empty() && words[1].empty()) {
    return "the compiler takes the line's one word for a label";
  }
  return "";
}

// Whether the listing's code of a line could be the source's (both as
// ListingCode gives them): the same, or, without blanks, what macros could
// make of it.
bool CodeFits(std::string_view source, std::string_view listed) {
  if (source == listed) return true;
  std::string bare_source, bare_listed;
  AppendBareCode(source, bare_source);
  AppendBareCode(listed, bare_listed);
  return MacrosCouldMake(bare_source, bare_listed);
}

class Comparison {
 public:
  Comparison(RunState& state, const CountedBlocks& counted,
             const CompilerListing& listing)
      : state_(state),
        counted_(counted),
        listing_(listing),
        source_(static_cast<std::size_t>(listing.source_file)),
        lines_(counted.lines()) {}

  // The first counted line of a closed block whose comment the listing
  // does not show, or whose code no macro could have made of the
  // source's; 0 when each is there.
  std::int64_t FirstStrangeLine() const {
    for (const CountedBlock& block : counted_.blocks()) {
      for (std::size_t i = block.first_line; i < block.end_line; ++i) {
        const CountedLine& line = lines_[i];
        const ListedLine* listed = listing_.Line(source_, line.line);
        if (listed == nullptr || listed->comment_hash != line.comment_hash ||
            !CodeFits(counted_.Code(line), listing_.Code(*listed))) {
          return line.line;
        }
      }
    }
    return 0;
  }

  void CompareBlocks() {
    IndexBranches();
    for (const CountedBlock& block : counted_.blocks()) {
      if (block.first_line == block.end_line) continue;
      CompareLines(block);
      CheckBranches(block);
    }
  }

  std::int64_t errors() const { return errors_; }

 private:
  void Error(std::string_view file, std::int64_t line,
             const std::string& text) {
    state_.messages.WriteOwn(file, line, MessageKind::kError, text);
    ++errors_;
  }

  // Every line from the block's first counted line to its last.
  void CompareLines(const CountedBlock& block) {
    const std::int64_t first = lines_[block.first_line].line;
    const std::int64_t last = lines_[block.end_line - 1].line;
    std::size_t next = block.first_line;
    std::int64_t before = 0;  // the longs velmo counted before the line
    for (std::int64_t line = first; line <= last; ++line) {
      const CountedLine* counted = nullptr;
      if (next < block.end_line && lines_[next].line == line) {
        counted = &lines_[next++];
      }
      const std::int64_t velmo = counted ? counted->longs : 0;
      const ListedLine* listed = listing_.Line(source_, line);
      const std::int64_t compiler = listed ? listed->longs() : 0;
      if (velmo != compiler) {
        Report(block, line, before, velmo, compiler,
               Cause(listing_, listed, counted,
                     counted ? counted_.Code(*counted) : std::string_view()));
      }
      before += velmo;
    }
  }

  void Report(const CountedBlock& block, std::int64_t line, std::int64_t before,
              std::int64_t velmo, std::int64_t compiler,
              const std::string& cause) {
    std::vector<std::string_view> moved, ending;
    for (const CountedVariant& variant : block.variants) {
      if (variant.first_long > before || variant.end_long <= before) continue;
      (variant.end_long > before + velmo ? moved : ending)
          .push_back(variant.constant);
    }
    std::string text = "the compiler emits " + Longs(compiler) +
                       " here, velmo counted " + std::to_string(velmo);
    if (!moved.empty()) {
      text += ": every later bit of " + JoinNames(moved) + " moves";
    } else if (!ending.empty()) {
      text +=
          ": the last bits of " + JoinNames(ending) + " stand for other longs";
    }
    if (!cause.empty()) text += " (" + cause + ")";
    Error(state_.input_path, line, text);
  }

  // The names that each SKIPF and EXECF operand uses, in lower case.
  void IndexBranches() {
    names_.resize(listing_.branches.size());
    for (std::size_t b = 0; b < listing_.branches.size(); ++b) {
      const std::string operand = LowerAscii(listing_.branches[b].operand);
      for (std::size_t at = 0; at < operand.size();) {
        const char c = operand[at];
        const bool starts = (c >= 'a' && c <= 'z') || c == '_';
        if (!starts && !(c >= '0' && c <= '9')) {
          ++at;
          continue;
        }
        std::size_t end = at;
        while (end < operand.size() &&
               ((operand[end] >= 'a' && operand[end] <= 'z') ||
                (operand[end] >= '0' && operand[end] <= '9') ||
                operand[end] == '_')) {
          ++end;
        }
        const bool number =
            at > 0 && (operand[at - 1] == '$' || operand[at - 1] == '%');
        if (starts && !number) {
          uses_[operand.substr(at, end - at)].push_back(b);
          names_[b].push_back(operand.substr(at, end - at));
        }
        at = end;
      }
    }
  }

  // The block's long `n`: its line and hub address (-1 when the listing
  // has none).
  struct Long {
    std::int64_t line = 0;
    std::int64_t address = -1;
  };
  Long FindLong(const CountedBlock& block, std::int64_t n) const {
    std::int64_t before = 0;
    for (std::size_t i = block.first_line; i < block.end_line; ++i) {
      if (before == n) {
        const ListedLine* listed = listing_.Line(source_, lines_[i].line);
        return {lines_[i].line, listed ? listed->address : -1};
      }
      before += lines_[i].longs;
      if (before > n) break;
    }
    return {};
  }

  std::string_view FileName(std::size_t file) const {
    return file == source_ ? std::string_view(state_.input_path)
                           : std::string_view(listing_.files[file].name);
  }

  void CheckBranches(const CountedBlock& block) {
    for (const CountedVariant& variant : block.variants) {
      const auto found = uses_.find(LowerAscii(variant.constant));
      if (found == uses_.end()) continue;
      const Long entry = FindLong(block, variant.first_long);
      if (entry.address < 0) continue;
      for (const std::size_t b : found->second) {
        const ListedBranch& branch = listing_.branches[b];
        // Each instruction by where it puts bit 0, whatever the block's
        // kind: a skipf with an EXECF block's constant is checked too.
        if (branch.address < 0) continue;
        if (branch.execf) {
          CheckExecf(b, variant, entry);
        } else if (branch.address + branch.bytes != entry.address) {
          Error(FileName(branch.file), branch.line,
                "this skipf uses " + variant.constant +
                    ", whose first long (line " + std::to_string(entry.line) +
                    ") does not follow it: its bit 0 falls on another long");
        }
      }
    }
  }

  // An EXECF enters at the label in its operand.
  void CheckExecf(std::size_t b, const CountedVariant& variant,
                  const Long& entry) {
    const ListedBranch& branch = listing_.branches[b];
    std::string_view label;
    for (const std::string& name : names_[b]) {
      const std::int64_t address = listing_.LabelAddress(name);
      if (address < 0) continue;
      if (address == entry.address) return;
      label = name;
    }
    if (label.empty()) return;
    Error(FileName(branch.file), branch.line,
          "this execf enters " + variant.constant + " at " +
              std::string(label) + ", not at the variant's first long (line " +
              std::to_string(entry.line) +
              "): its bit 0 falls on another long");
  }

  RunState& state_;
  const CountedBlocks& counted_;
  const CompilerListing& listing_;
  const std::size_t source_;
  const std::vector<CountedLine>& lines_;
  // The branches that use each name, and the names of each branch.
  std::unordered_map<std::string, std::vector<std::size_t>> uses_;
  std::vector<std::vector<std::string>> names_;
  std::int64_t errors_ = 0;
};

class DiscardingOutputFile : public OutputFile {
 public:
  void Write(std::string_view) override {}
  void Commit() override {}
};

}  // namespace

bool MacrosCouldMake(std::string_view source, std::string_view listed) {
  if (source == listed) return true;
  auto is_word = [](char c) { return IsAlphanumeric(c) || c == '_'; };
  std::size_t at = 0;  // where the listed code is still to match
  bool after_name = false;
  for (std::size_t i = 0;;) {
    // The piece up to the next name, which the listing shows as it is.
    const std::size_t start = i;
    std::size_t name_end = i;
    while (i < source.size()) {
      if (!is_word(source[i])) {
        ++i;
        continue;
      }
      bool name = false;
      for (name_end = i; name_end < source.size() && is_word(source[name_end]);
           ++name_end) {
        name |= !IsAsciiDigit(source[name_end]);
      }
      if (name) break;
      i = name_end;
    }
    const std::string_view piece = source.substr(start, i - start);
    if (i == source.size()) {
      // The last piece ends the listed code; a first and only one is all.
      if (!after_name) return listed.substr(at) == piece;
      return listed.size() - at >= piece.size() && listed.ends_with(piece);
    }
    if (!after_name) {
      if (!listed.substr(at).starts_with(piece)) return false;
      at += piece.size();
    } else {
      // Leftmost, which leaves the most room to the pieces after it.
      const std::size_t found = listed.find(piece, at);
      if (found == std::string_view::npos) return false;
      at = found + piece.size();
    }
    i = name_end;
    after_name = true;
  }
}

std::unique_ptr<AgainstListing> OpenAgainstListing(FileSystem& fs,
                                                   const std::string& name,
                                                   std::string& why) {
  auto against = std::make_unique<AgainstListing>();
  against->name = name;
  try {
    against->file = fs.OpenForReading(name);
  } catch (const RunFailure& failure) {
    why = failure.cause().empty() ? "cannot read the listing " + name
                                  : failure.cause();
    return nullptr;
  }
  return against;
}

ListingReadAhead::ListingReadAhead(InputFile& file, std::string source)
    : file_(file), source_(std::move(source)) {
  // A pipe's writer may keep it open without writing, and a run that stops
  // could not stop its reading: a listing that is no file is read after
  // the source, by Finish.
  if (file_.Size() < 0) return;
  // The thread keeps the signals held, so that they come to the main
  // thread, which holds them while it registers a temporary file.
  const SignalsHeld held;
  try {
    thread_ = std::thread(&ListingReadAhead::Read, this);
  } catch (const std::system_error&) {
    // No thread: Finish reads the listing.
  }
}

ListingReadAhead::~ListingReadAhead() {
  if (!thread_.joinable()) return;
  feed_.Cancel();
  thread_.join();
}

void ListingReadAhead::Read() noexcept {
  try {
    listing_ =
        ReadCompilerListing(file_, ListingSelection{source_, {}}, &feed_);
  } catch (...) {
    failure_ = std::current_exception();
  }
}

CompilerListing ListingReadAhead::Finish() {
  feed_.Close();
  if (thread_.joinable()) {
    thread_.join();
  } else {
    Read();
  }
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return std::move(listing_);
}

void StartReadingListing(AgainstListing& against, const std::string& source) {
  against.reading = std::make_unique<ListingReadAhead>(*against.file, source);
}

namespace {

// Why the listing cannot be compared with the source; empty when it can.
std::string Unfit(const RunState& state, const std::string& name,
                  const CompilerListing& listing) {
  if (listing.foreign_row != 0 || listing.files.empty()) {
    CountBuffer number;
    return name + " is no compiler listing" +
           (listing.foreign_row != 0
                ? " (line " +
                      std::string(CountText(listing.foreign_row, number)) +
                      " is no listing row)"
                : std::string(" (it names no source file)"));
  }
  if (listing.source_file < 0) {
    // A program with Spin methods is listed as the assembly that the
    // compiler makes of it: the lines of its file, not of the source.
    for (const ListedFile& file : listing.files) {
      const std::string& listed = file.name;
      if (LowerAscii(listed).ends_with(".p2asm")) {
        return name + " lists " + listed +
               ", the assembly that flexspin makes of a program with Spin "
               "methods, not the lines of " +
               state.input_path +
               ": --against takes the listing of a program of DAT and CON "
               "sections only";
      }
    }
    return name + " holds no line of " + state.input_path +
           ": it is the listing of another program";
  }
  return "";
}

}  // namespace

ExitStatus CompareWithListing(RunState& state, const CountedBlocks& counted,
                              AgainstListing& against) {
  const CompilerListing listing = against.reading->Finish();
  std::string why = Unfit(state, against.name, listing);
  if (why.empty()) {
    const std::int64_t line =
        Comparison(state, counted, listing).FirstStrangeLine();
    if (line != 0) {
      why = against.name + " is not the listing of " + state.input_path +
            " as it stands (line " + std::to_string(line) +
            " reads otherwise there): compile it again with -l";
    }
  }
  if (!why.empty()) {
    state.messages.WriteOwn("", 0, MessageKind::kError, why);
    state.messages.Flush();
    return ExitStatus::kStopped;
  }
  Comparison comparison(state, counted, listing);
  comparison.CompareBlocks();
  state.messages.Flush();
  return comparison.errors() > 0 ? ExitStatus::kCompletedWithErrors
                                 : ExitStatus::kCompleted;
}

std::unique_ptr<OutputFile> MakeDiscardingOutputFile() {
  return std::make_unique<DiscardingOutputFile>();
}

}  // namespace velmo
