// The progress line of a long run at a terminal: the source's name and the
// share read, shown once the run has taken about a second, and renewed at
// most ten times a second.
#ifndef VELMO_RUN_PROGRESS_H_
#define VELMO_RUN_PROGRESS_H_

#include <chrono>
#include <cstdint>
#include <string>

#include "io/line_reader.h"
#include "io/message_stream.h"

namespace velmo {

// "velmo: DEMO.SPIN2 45% of 1.0 GB", or "velmo: DEMO.SPIN2 3.2 MB read"
// when the size is not known (-1).
std::string ProgressText(const std::string& name, std::int64_t read,
                         std::int64_t size);

class ProgressLine : public ReadProgress {
 public:
  ProgressLine(MessageStream& messages, std::string name, std::int64_t size);
  void BytesRead(std::int64_t total) override;

 private:
  using Clock = std::chrono::steady_clock;
  MessageStream& messages_;
  std::string name_;
  std::int64_t size_;
  Clock::time_point next_;
};

}  // namespace velmo

#endif  // VELMO_RUN_PROGRESS_H_
