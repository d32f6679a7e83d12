// The functions the page's worker calls in the WebAssembly module. Texts
// cross as bytes: the caller copies them into the module's memory and
// reads the results out of it.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "web/page_run.h"

namespace {

std::string Bytes(const char* data, std::size_t size) {
  return std::string(data, size);
}

}  // namespace

extern "C" {

// A run; free it with velmo_run_free.
EMSCRIPTEN_KEEPALIVE velmo::PageRun* velmo_run(
    const char* settings, std::size_t settings_size, const char* source,
    std::size_t source_size, const char* name, std::size_t name_size) {
  return new velmo::PageRun(velmo::RunForPage(Bytes(settings, settings_size),
                                              Bytes(source, source_size),
                                              Bytes(name, name_size)));
}

EMSCRIPTEN_KEEPALIVE int velmo_run_status(const velmo::PageRun* run) {
  return run->status;
}

// 0 standard output, 1 standard error, 2 the output's name, 3 the output,
// 4 the listing.
EMSCRIPTEN_KEEPALIVE const std::string* velmo_run_part(
    const velmo::PageRun* run, int part) {
  switch (part) {
    case 0:
      return &run->out;
    case 1:
      return &run->err;
    case 2:
      return &run->output_name;
    case 3:
      return &run->output;
    default:
      return &run->listing;
  }
}

EMSCRIPTEN_KEEPALIVE void velmo_run_free(velmo::PageRun* run) { delete run; }

// The source with a grid cell's mark turned over, or null when it cannot
// be; free it with velmo_bytes_free.
EMSCRIPTEN_KEEPALIVE std::string* velmo_turn_mark(
    const char* settings, std::size_t settings_size, const char* source,
    std::size_t source_size, double line, double label_line, int label) {
  auto turned = new std::string(source, source_size);
  if (!velmo::TurnMark(Bytes(settings, settings_size), *turned,
                       static_cast<std::int64_t>(line),
                       static_cast<std::int64_t>(label_line),
                       static_cast<char>(label))) {
    delete turned;
    return nullptr;
  }
  return turned;
}

EMSCRIPTEN_KEEPALIVE const char* velmo_bytes_data(const std::string* bytes) {
  return bytes->data();
}

EMSCRIPTEN_KEEPALIVE std::size_t velmo_bytes_size(const std::string* bytes) {
  return bytes->size();
}

EMSCRIPTEN_KEEPALIVE void velmo_bytes_free(std::string* bytes) { delete bytes; }

}  // extern "C"
