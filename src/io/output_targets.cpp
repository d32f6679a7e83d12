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

class ComparingOutputFile : public OutputFile {
 public:
  ComparingOutputFile(std::unique_ptr<InputFile> old, Comparison& result)
      : old_(std::move(old)), result_(result) {
    if (!old_) result_.verdict = Comparison::Verdict::kMissing;
  }

  void Write(std::string_view bytes) override {
    if (Decided()) return;
    old_bytes_.resize(bytes.size());
    const std::size_t got = ReadFully(old_bytes_.data(), bytes.size());
    const auto mismatch =
        std::mismatch(bytes.begin(), bytes.end(), old_bytes_.begin(),
                      old_bytes_.begin() + static_cast<std::ptrdiff_t>(got));
    const std::int64_t lines = std::count(bytes.begin(), mismatch.first, '\n');
    lines_ += lines;
    if (mismatch.first != bytes.end()) Differ();
  }

  void Commit() override {
    char extra;
    if (!Decided() && ReadFully(&extra, 1) > 0) Differ();
  }

 private:
  bool Decided() const { return result_.verdict != Comparison::Verdict::kSame; }
  void Differ() {
    result_.verdict = Comparison::Verdict::kDiffers;
    result_.line = lines_ + 1;
  }
  std::size_t ReadFully(char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      const std::size_t n = old_->Read(buffer + got, size - got);
      if (n == 0) break;
      got += n;
    }
    return got;
  }

  std::unique_ptr<InputFile> old_;
  Comparison& result_;
  std::vector<char> old_bytes_;
  std::int64_t lines_ = 0;  // whole lines found equal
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
