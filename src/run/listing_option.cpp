/*
 * Handles a listing request from the command line to the place it is written. TakeListingOptions
 * removes the listing options from the arguments and records the last one, leaving the other words
 * in order; further functions derive a file name, decide on colour and present the console as an
 * output file.
 */
#include "run/listing_option.h"

#include "base/text.h"
#include "io/file_names.h"

namespace velmo {
namespace {

constexpr std::string_view kLongOption = "--listing";

class ConsoleOutputFile : public OutputFile {
 public:
  explicit ConsoleOutputFile(Console& console) : console_(console) {}
  void Write(std::string_view bytes) override { console_.Write(bytes); }
  // Write has already passed the bytes to the console, so nothing is left to do.
  void Commit() override {}

 private:
  // Held by reference: the console must outlive this file.
  Console& console_;
};

bool HasLowerCaseOnly(std::string_view name) {
  bool lower = false;
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z') return false;
    if (c >= 'a' && c <= 'z') lower = true;
  }
  return lower;
}

}  // namespace

std::optional<std::string> TakeListingOptions(
    std::vector<std::string>& arguments, ListingRequest& request) {
  std::vector<std::string> rest;
  bool options_ended = false;
  for (std::string& argument : arguments) {
    const std::string_view word = argument;
    if (options_ended || (word != "-l" && !word.starts_with(kLongOption))) {
      // This must come before the move, because word is a view of argument. The "--" itself stays
      // in the list.
      options_ended = options_ended || word == "--";
      rest.push_back(std::move(argument));
      continue;
    }
    if (word == "-l" || word == kLongOption) {
      // Replaces any earlier request whole, so "--listing=a -l" ends with an empty file name.
      request = {true, ""};
    } else if (word.size() > kLongOption.size() + 1 &&
               word[kLongOption.size()] == '=') {
      request = {true, std::string(word.substr(kLongOption.size() + 1))};
    } else if (word == "--listing=") {
      // This return skips the assignment below, leaving moved-from strings in arguments.
      return "velmo: error: --listing= needs a file name (--listing=- for "
             "standard output)\n";
    } else {
      rest.push_back(std::move(argument));  // "--listingX": a source name
    }
  }
  arguments = std::move(rest);
  return std::nullopt;
}

std::string ListingFileName(const std::string& output_name,
                            const std::string& output_type) {
  std::string_view stem = output_name;
  if (!output_type.empty() && stem.ends_with(output_type)) {
    stem.remove_suffix(output_type.size());
  }
  const bool lower = HasLowerCaseOnly(stem.substr(FileNameStart(stem)));
  return Concat(stem, lower ? ".lst" : ".LST");
}

bool ListingInColour(bool to_standard_output, bool terminal,
                     const char* no_color) {
  // An empty NO_COLOR counts the same as an unset one.
  const bool colour_refused = no_color != nullptr && no_color[0] != '\0';
  return to_standard_output && terminal && !colour_refused;
}

std::unique_ptr<OutputFile> StandardOutputFile(Console& console) {
  return std::make_unique<ConsoleOutputFile>(console);
}

}  // namespace velmo
