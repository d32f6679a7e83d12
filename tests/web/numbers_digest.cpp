// The numbers' texts as the page's WebAssembly makes them, held to the
// native build's: exits 0 when the digest is the same.
#include <cinttypes>
#include <cstdio>

#include "support/number_texts.h"

int main() {
  const std::uint64_t digest = velmo::NumberTextsDigest();
  std::printf("digest of the numbers' texts: %" PRIu64 " (native %" PRIu64
              ")\n",
              digest, velmo::kNumberTextsDigest);
  return digest == velmo::kNumberTextsDigest ? 0 : 1;
}
