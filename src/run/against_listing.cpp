#include "run/against_listing.h"

#include <algorithm>
#include <unordered_map>

#include "base/numbers.h"
#include "base/text.h"

namespace velmo {
namespace {

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The source among the listing's files: the one of its name, or else the
// one whose last part is the source's, in any case.
bool FindSource(const CompilerListing& listing, const std::string& source,
                std::size_t& file) {
  for (std::size_t i = 0; i < listing.files.size(); ++i) {
    if (listing.files[i].name == source) {
      file = i;
      return true;
    }
  }
  const std::string base = LowerAscii(BaseName(source));
  for (std::size_t i = 0; i < listing.files.size(); ++i) {
    if (LowerAscii(BaseName(listing.files[i].name)) == base) {
      file = i;
      return true;
    }
  }
  return false;
}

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

// What makes the compiler's count differ, where the listing tells.
std::string Cause(const AgainstListing& against, const ListedLine* listed,
                  const CountedLine* counted) {
  if (listed == nullptr) return "";
  if (listed->included_bytes > 0) {
    const std::string& file =
        listed->included_file >= 0
            ? against.listing
                  .files[static_cast<std::size_t>(listed->included_file)]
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
  if (counted->debug) return "debug() emits nothing in a build without -g";
  if (listed->prefix_marks > counted->code_marks) return "## in a macro";
  if (counted->longs - 1 > counted->code_marks) {
    return "velmo counts ## in a comment, which the compiler passes over";
  }
  if (listed->bytes == 0 && counted->single_word) {
    return "the compiler takes the line's one word for a label";
  }
  return "";
}

class Comparison {
 public:
  Comparison(RunState& state, const AgainstListing& against)
      : state_(state),
        against_(against),
        listing_(against.listing),
        lines_(state.counted->lines()) {}

  // The first counted line whose comment the listing does not show; 0 when
  // each is there.
  std::int64_t FirstStrangeLine() const {
    for (const CountedLine& line : lines_) {
      const ListedLine* listed = listing_.Line(against_.file, line.line);
      if (listed == nullptr || listed->comment_hash != line.comment_hash) {
        return line.line;
      }
    }
    return 0;
  }

  void CompareBlocks() {
    IndexBranches();
    for (const CountedBlock& block : state_.counted->blocks()) {
      if (block.first_line == block.end_line) continue;
      CompareLines(block);
      CheckBranches(block);
    }
  }

  std::int64_t errors() const { return errors_; }

 private:
  void Error(std::string_view file, std::int64_t line,
             const std::string& text) {
    state_.messages.WriteOwn(file, line, "error", text);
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
      const ListedLine* listed = listing_.Line(against_.file, line);
      const std::int64_t compiler = listed ? listed->longs() : 0;
      if (velmo != compiler) {
        Report(block, line, before, velmo, compiler,
               Cause(against_, listed, counted));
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

  // The hub address of the block's long `n`; -1 when the listing has none.
  std::int64_t LongAddress(const CountedBlock& block, std::int64_t n) const {
    std::int64_t before = 0;
    for (std::size_t i = block.first_line; i < block.end_line; ++i) {
      if (before == n) {
        const ListedLine* listed = listing_.Line(against_.file, lines_[i].line);
        return listed ? listed->address : -1;
      }
      before += lines_[i].longs;
      if (before > n) break;
    }
    return -1;
  }

  std::string_view FileName(std::size_t file) const {
    return file == against_.file ? std::string_view(state_.input_path)
                                 : std::string_view(listing_.files[file].name);
  }

  void CheckBranches(const CountedBlock& block) {
    for (const CountedVariant& variant : block.variants) {
      const auto found = uses_.find(LowerAscii(variant.constant));
      if (found == uses_.end()) continue;
      const std::int64_t entry = LongAddress(block, variant.first_long);
      if (entry < 0) continue;
      for (const std::size_t b : found->second) {
        const ListedBranch& branch = listing_.branches[b];
        if (branch.execf != block.execf) continue;
        const ListedLine* listed = listing_.Line(branch.file, branch.line);
        if (listed == nullptr || listed->address < 0) continue;
        if (branch.execf) {
          CheckExecf(b, variant, entry);
        } else if (listed->address + listed->bytes != entry) {
          Error(FileName(branch.file), branch.line,
                "this skipf uses " + variant.constant +
                    ", whose first long does not follow it: its bit 0 "
                    "falls on another long");
        }
      }
    }
  }

  // An EXECF enters at the label in its operand.
  void CheckExecf(std::size_t b, const CountedVariant& variant,
                  std::int64_t entry) {
    const ListedBranch& branch = listing_.branches[b];
    std::string_view label;
    for (const std::string& name : names_[b]) {
      const std::int64_t address = listing_.LabelAddress(name);
      if (address < 0) continue;
      if (address == entry) return;
      label = name;
    }
    if (label.empty()) return;
    Error(FileName(branch.file), branch.line,
          "this execf enters " + variant.constant + " at " +
              std::string(label) +
              ", which is not the variant's first long: its bit 0 falls on "
              "another long");
  }

  RunState& state_;
  const AgainstListing& against_;
  const CompilerListing& listing_;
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

std::unique_ptr<AgainstListing> ReadAgainstListing(FileSystem& fs,
                                                   const std::string& name,
                                                   const std::string& source,
                                                   std::string& why) {
  auto against = std::make_unique<AgainstListing>();
  against->name = name;
  try {
    std::unique_ptr<InputFile> file = fs.OpenForReading(name);
    against->listing = ReadCompilerListing(*file);
  } catch (const RunFailure& failure) {
    why = failure.cause().empty() ? "cannot read the listing " + name
                                  : failure.cause();
    return nullptr;
  }
  const CompilerListing& listing = against->listing;
  if (listing.foreign_row != 0 || listing.files.empty()) {
    CountBuffer number;
    why =
        name + " is no compiler listing" +
        (listing.foreign_row != 0
             ? " (line " + std::string(CountText(listing.foreign_row, number)) +
                   " is no listing row)"
             : std::string(" (it names no source file)"));
    return nullptr;
  }
  if (!FindSource(listing, source, against->file)) {
    why = name + " holds no line of " + source +
          ": it is the listing of another program";
    return nullptr;
  }
  return against;
}

ExitStatus CompareWithListing(RunState& state, const AgainstListing& against) {
  Comparison comparison(state, against);
  if (const std::int64_t line = comparison.FirstStrangeLine(); line != 0) {
    state.messages.WriteOwn(
        "", 0, "error",
        against.name + " is not the listing of " + state.input_path +
            " as it stands (line " + std::to_string(line) +
            " reads otherwise there): compile it again with -l");
    state.messages.Flush();
    return ExitStatus::kStopped;
  }
  comparison.CompareBlocks();
  state.messages.Flush();
  return comparison.errors() > 0 ? ExitStatus::kCompletedWithErrors
                                 : ExitStatus::kCompleted;
}

std::unique_ptr<OutputFile> MakeDiscardingOutputFile() {
  return std::make_unique<DiscardingOutputFile>();
}

}  // namespace velmo
