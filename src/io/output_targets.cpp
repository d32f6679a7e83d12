#include "io/output_targets.h"

#include <algorithm>
#include <vector>

namespace velmo {
namespace {

class StandardOutputFile : public OutputFile {
 public:
  explicit StandardOutputFile(Console& console) : console_(console) {}
  void Write(std::string_view bytes) override { console_.Write(bytes); }
  void Commit() override {}

 private:
  Console& console_;
};

// Compares exactly while the bytes agree. At the first difference, when
// the file has LF where this run writes CR LF, it goes on comparing with
// each CR LF taken as LF: a file whose line ends alone differ (a checkout
// that turned them) is told apart from one that is out of date.
class ComparingOutputFile : public OutputFile {
 public:
  ComparingOutputFile(std::unique_ptr<InputFile> old, Comparison& result)
      : old_(std::move(old)), result_(result) {
    if (!old_) result_.verdict = Comparison::Verdict::kMissing;
  }

  void Write(std::string_view bytes) override {
    if (Decided()) return;
    if (lf_only_) {
      CompareAsLf(bytes);
      return;
    }
    old_bytes_.resize(bytes.size());
    const std::size_t got = ReadFully(*old_, old_bytes_.data(), bytes.size());
    const auto mismatch =
        std::mismatch(bytes.begin(), bytes.end(), old_bytes_.begin(),
                      old_bytes_.begin() + static_cast<std::ptrdiff_t>(got));
    const std::int64_t lines = std::count(bytes.begin(), mismatch.first, '\n');
    lines_ += lines;
    if (mismatch.first == bytes.end()) return;
    const auto at = static_cast<std::size_t>(mismatch.first - bytes.begin());
    if (bytes[at] != '\r' || at == got || old_bytes_[at] != '\n') {
      Differ();
      return;
    }
    // The old bytes read beyond this point are compared first.
    lf_only_ = true;
    first_difference_ = lines_ + 1;
    ahead_.assign(old_bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                  old_bytes_.begin() + static_cast<std::ptrdiff_t>(got));
    CompareAsLf(bytes.substr(at));
  }

  void Commit() override {
    if (Decided()) return;
    char extra;
    if (!lf_only_) {
      if (ReadFully(*old_, &extra, 1) > 0) Differ();
      return;
    }
    if (cr_held_ && !MatchOld('\r')) return;
    if (NextOld(extra)) {
      DifferAsLf();
      return;
    }
    result_.verdict = Comparison::Verdict::kLineEndsDiffer;
  }

 private:
  bool Decided() const { return result_.verdict != Comparison::Verdict::kSame; }
  void Differ() {
    result_.verdict = Comparison::Verdict::kDiffers;
    result_.line = lines_ + 1;
  }
  // Out of date after all: the first difference stands.
  void DifferAsLf() {
    result_.verdict = Comparison::Verdict::kDiffers;
    result_.line = first_difference_;
  }
  // The bytes with each CR LF taken as LF; a CR at the end of `bytes` waits
  // for the next byte.
  void CompareAsLf(std::string_view bytes) {
    for (const char c : bytes) {
      if (cr_held_) {
        cr_held_ = false;
        if (c != '\n' && !MatchOld('\r')) return;
      }
      if (c == '\r') {
        cr_held_ = true;
      } else if (!MatchOld(c)) {
        return;
      }
    }
  }
  bool MatchOld(char c) {
    char old;
    if (NextOld(old) && old == c) return true;
    DifferAsLf();
    return false;
  }
  // The next byte of the file, from what was read ahead first.
  bool NextOld(char& c) {
    if (ahead_at_ == ahead_.size()) {
      ahead_.resize(kReadAhead);
      ahead_.resize(ReadFully(*old_, ahead_.data(), kReadAhead));
      ahead_at_ = 0;
      if (ahead_.empty()) return false;
    }
    c = ahead_[ahead_at_++];
    return true;
  }

  static constexpr std::size_t kReadAhead = 1 << 16;
  std::unique_ptr<InputFile> old_;
  Comparison& result_;
  std::vector<char> old_bytes_;
  std::int64_t lines_ = 0;  // whole lines found equal
  bool lf_only_ = false;    // comparing with CR LF taken as LF
  bool cr_held_ = false;
  std::int64_t first_difference_ = 0;
  std::vector<char> ahead_;
  std::size_t ahead_at_ = 0;
};

}  // namespace

std::unique_ptr<OutputFile> MakeStandardOutputFile(Console& console) {
  return std::make_unique<StandardOutputFile>(console);
}

std::unique_ptr<OutputFile> MakeComparingOutputFile(FileSystem& fs,
                                                    const std::string& name,
                                                    Comparison& result) {
  result = Comparison{};
  std::unique_ptr<InputFile> old;
  if (fs.Exists(name)) old = fs.OpenForReading(name);
  return std::make_unique<ComparingOutputFile>(std::move(old), result);
}

}  // namespace velmo
