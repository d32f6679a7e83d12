// For unit tests: an input file that hands out its bytes a few at a time,
// so that every byte of a test comes to lie at the edge of a reader's
// buffer.
#ifndef VELMO_SUPPORT_CHUNKED_FILE_H_
#define VELMO_SUPPORT_CHUNKED_FILE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "io/platform.h"

namespace velmo {

class ChunkedFile : public InputFile {
 public:
  ChunkedFile(std::string bytes, std::size_t chunk)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, bytes_.size() - at_});
    bytes_.copy(buffer, n, at_);
    at_ += n;
    return n;
  }
  std::int64_t Size() override {
    return static_cast<std::int64_t>(bytes_.size());
  }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t at_ = 0;
};

}  // namespace velmo

#endif  // VELMO_SUPPORT_CHUNKED_FILE_H_
