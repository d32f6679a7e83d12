// Time per mark of one large block: 62 labels, every instruction line marks
// every column, from 1,000 to 30,000 longs. The pattern columns grow by
// appending with running counts, so the time per mark stays flat.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "blocks/router.h"
#include "state/run_state.h"

namespace velmo {
namespace {

const std::string kLabels =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

class DiscardingFile : public OutputFile {
 public:
  void Write(std::string_view) override {}
  void Commit() override {}
};

std::vector<std::string> BlockLines(int longs) {
  std::vector<std::string> lines;
  for (char label : kLabels) {
    lines.push_back(std::string("'pattern_") + label + " ''' " + label);
  }
  std::string annotation = kLabels;
  for (int n = 0; n < longs; ++n) {
    // Each column skips two longs in seven: long runs of neither kind.
    for (std::size_t c = 0; c < kLabels.size(); ++c) {
      annotation[c] = (n + static_cast<int>(c)) % 7 < 2 ? '|' : kLabels[c];
    }
    lines.push_back("        add     x, #1   '" + annotation);
  }
  lines.push_back("'''");
  return lines;
}

void BM_Block(benchmark::State& bench) {
  const int longs = static_cast<int>(bench.range(0));
  const std::vector<std::string> lines = BlockLines(longs);
  for (auto _ : bench) {
    RunState state;
    state.output = OutputSink(std::make_unique<DiscardingFile>());
    for (const std::string& line : lines) RouteLine(state, line);
    benchmark::DoNotOptimize(state.totals.zero_bits);
  }
  bench.SetItemsProcessed(bench.iterations() * longs *
                          static_cast<int64_t>(kLabels.size()));
  bench.SetLabel("items are marks");
}
BENCHMARK(BM_Block)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace velmo

BENCHMARK_MAIN();
