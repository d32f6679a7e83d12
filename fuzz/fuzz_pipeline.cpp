// libFuzzer target: one whole run in memory. The input is a settings file
// and a source, split at the first kSeparator (no separator: all source,
// empty settings). Each run is checked for what must always hold:
// - it is deterministic, and notes (standard error's advice) change nothing
//   else: with show.notes off the status, output and standard output are
//   the same;
// - it ends with its summary (status 0, or 1 when the output holds error
//   lines) or with a known failure (status 2);
// - a run that stops leaves the output name as it was (here: absent);
// - every output line ends CR LF;
// - standard error holds one "F.SPIN2:LINE: error|warning: " line for each
//   diagnostic line of the output, before any failure report;
// - with show.statistics and show.warnings on, the summary's warning and
//   error counts equal the diagnostic lines written, and the console's too;
// - a listing (-l) changes nothing else, is written exactly when the
//   output is, and ends with the statistics lines.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/numbers.h"
#include "base/text.h"
#include "io/line_reader.h"
#include "run/driver.h"
#include "run/listing_name.h"
#include "run/source_name.h"
#include "state/settings.h"
#include "support/memory_platform.h"

namespace velmo {
namespace {

constexpr std::string_view kSeparator = "\n=====\n";
// A small line reader buffer: a fresh one per run costs less, and refills
// come sooner, so more of the reader's edges are met.
constexpr std::size_t kReadBufferSize = LineReader::kSmallestBufferSize;

struct Outcome {
  int status;
  std::string out, err;
  std::string output;  // the output file, when there is one
  bool has_output;
  std::string listing;  // the listing, when one was asked for and written
  bool has_listing = false;
  // Standard error split into its diagnostic lines and what follows them.
  std::int64_t err_errors = 0, err_warnings = 0;
  std::string err_rest;
};

[[noreturn]] void Fail(const char* what, const Outcome& outcome) {
  std::cerr << "check failed: " << what << "\nstatus " << outcome.status
            << "\nstdout: " << outcome.out << "\nstderr: " << outcome.err
            << "\noutput: " << outcome.output << "\n";
  std::abort();
}

// The settings the run will use, when the settings file can be read.
bool FinalSettings(const std::string& ini, Settings& settings) {
  MemoryFileSystem fs;
  fs.files[kSettingsFileName] = ini;
  Place place;
  try {
    settings = LoadSettings(fs, "VELMO.INI", place);
    return true;
  } catch (const RunFailure&) {
    return false;
  }
}

// Counts the leading "NAME:LINE: error: " and "NAME:LINE: warning: " lines
// of the source, among its "NAME:LINE: note: " lines, and passes over the
// "VELMO.INI:LINE: note: " lines before them.
void SplitStandardError(Outcome& outcome, const std::string& input_name) {
  std::string_view rest = outcome.err;
  const std::string settings_start = std::string(kSettingsFileName) + ":";
  while (rest.starts_with(settings_start)) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) Fail("an unended note", outcome);
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    const std::size_t digits =
        line.find_first_not_of("0123456789", settings_start.size());
    if (digits == settings_start.size() || digits == std::string_view::npos ||
        line.substr(digits).find(": note: ") != 0) {
      Fail("a settings note out of form", outcome);
    }
  }
  const std::string start = input_name + ":";
  while (rest.starts_with(start)) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) Fail("an unended message", outcome);
    std::string_view line = rest.substr(start.size(), end - start.size());
    rest.remove_prefix(end + 1);
    const std::size_t digits = line.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos) {
      Fail("a message without its line number", outcome);
    }
    line.remove_prefix(digits);
    if (line.starts_with(": error: ")) {
      ++outcome.err_errors;
    } else if (line.starts_with(": warning: ")) {
      ++outcome.err_warnings;
    } else if (!line.starts_with(": note: ")) {
      Fail("a message of unknown kind", outcome);
    }
  }
  outcome.err_rest = std::string(rest);
}

// `listing_name` is the listing asked for with -l; empty for none.
Outcome Run(const std::string& ini, const std::string& source,
            const std::string& input_name, const std::string& output_name,
            const std::string& listing_name = "") {
  MemoryFileSystem fs;
  fs.files[kSettingsFileName] = ini;
  fs.files[input_name] = source;
  MemoryConsole console;
  Outcome outcome;
  std::vector<std::string> arguments = {"--max-messages=0", "F"};
  if (!listing_name.empty()) arguments.push_back("-l");
  outcome.status =
      static_cast<int>(RunVelmo(arguments, fs, console, kReadBufferSize));
  if (!listing_name.empty() && listing_name != input_name &&
      listing_name != output_name) {
    const auto listing = fs.files.find(listing_name);
    outcome.has_listing = listing != fs.files.end();
    if (outcome.has_listing) outcome.listing = listing->second;
  }
  outcome.out = console.out;
  outcome.err = console.err;
  const auto output = fs.files.find(output_name);
  outcome.has_output = output != fs.files.end() && output_name != input_name;
  if (outcome.has_output) outcome.output = output->second;
  if (fs.files[input_name] != source) Fail("the source was changed", outcome);
  SplitStandardError(outcome, input_name);
  return outcome;
}

void CheckLineEnds(const Outcome& outcome) {
  const std::string& bytes = outcome.output;
  if (!bytes.empty() && !bytes.ends_with("\r\n")) {
    Fail("output does not end with CR LF", outcome);
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool cr_without_lf =
        bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n');
    const bool lf_without_cr =
        bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
    if (cr_without_lf || lf_without_cr)
      Fail("a line does not end CR LF", outcome);
  }
}

void CheckEnding(const Outcome& outcome) {
  if (outcome.status == 0 || outcome.status == 1) {
    if (outcome.err_rest != "" ||
        outcome.out.find("\nErrors =") == std::string::npos ||
        !outcome.out.ends_with(" \n")) {
      Fail("a completed run without its counts", outcome);
    }
    return;
  }
  if (outcome.status != 2) Fail("unknown exit status", outcome);
  if (outcome.has_output) Fail("a stopped run left an output", outcome);
  // Each stop is followed by one line of its cause.
  if (outcome.err_rest.starts_with("Input file not found\nvelmo: error: ") ||
      outcome.err_rest.starts_with(
          "Output file would overwrite input file\nvelmo: error: ")) {
    return;
  }
  for (const char* message :
       {kIllegalFunctionCall, kOverflow, kTypeMismatch, kOutOfStringSpace,
        kInputPastEnd, kFileNotFound, kPathNotFound, kBadFileNameOrNumber,
        kBadFileName, kAccessError, kTooManyFiles, kDiskFull}) {
    if (outcome.err_rest.starts_with(std::string("\n") + message)) return;
  }
  Fail("a stopped run without a known failure", outcome);
}

bool HasSpace(const std::string& text) {
  return text.find(' ') != std::string::npos;
}

// Counts the diagnostic lines and compares them with standard error's and
// the summary.
void CheckCounts(const Outcome& outcome, const Settings& s) {
  if (outcome.status == 2 || !outcome.has_output) return;
  if (!s.show_warnings && outcome.err_warnings != 0) {
    Fail("a warning on standard error with show.warnings off", outcome);
  }
  if (!s.show_statistics || !s.show_warnings) return;
  // Affixes with spaces could make a constant line look like a diagnostic.
  if (HasSpace(s.name_prefix) || HasSpace(s.name_suffix) ||
      HasSpace(s.zerobits_prefix) || HasSpace(s.zerobits_suffix)) {
    return;
  }
  const std::string error_line = s.comment_string + " *Error* in line ";
  const std::string warning_line = s.comment_string + " Warning in line ";
  std::int64_t errors = 0, warnings = 0;
  std::string_view rest = outcome.output;
  std::string_view last, before_last;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    if (line.starts_with(error_line)) ++errors;
    if (line.starts_with(warning_line)) ++warnings;
    before_last = last;
    last = line;
  }
  const std::string summary_warnings = s.comment_string + " Warnings = " +
                                       std::string(TrimLeft(IntText(warnings)));
  const std::string summary_errors =
      s.comment_string + " Errors = " + std::string(TrimLeft(IntText(errors)));
  if (before_last != summary_warnings || last != summary_errors) {
    Fail("summary counts differ from the diagnostic lines", outcome);
  }
  const std::string console = "Warnings =" + IntText(warnings) +
                              " \nErrors =" + IntText(errors) + " \n";
  if (!outcome.out.ends_with(console)) {
    Fail("console counts differ from the diagnostic lines", outcome);
  }
  if (outcome.status != (errors > 0 ? 1 : 0)) {
    Fail("the status does not tell the error lines", outcome);
  }
  if (outcome.err_errors != errors || outcome.err_warnings != warnings) {
    Fail("standard error's messages differ from the diagnostic lines", outcome);
  }
}

// The same run with a listing asked for.
void CheckListing(const Outcome& plain, const Outcome& listed,
                  const Settings& s) {
  // A listing whose name leads to the source or the output stops the run.
  if (listed.status == 2 &&
      listed.err_rest.starts_with("Listing file would overwrite ")) {
    return;
  }
  if (listed.status != plain.status || listed.out != plain.out ||
      listed.err != plain.err || listed.output != plain.output ||
      listed.has_output != plain.has_output) {
    Fail("a listing changed the run", listed);
  }
  if (listed.has_listing != plain.has_output) {
    Fail("a listing without the output, or the output without it", listed);
  }
  if (!listed.has_listing || !s.show_statistics) return;
  // The output's last four lines, CR LF ended, are the listing's, LF ended.
  std::string want;
  std::string_view rest = plain.output;
  for (int line = 0; line < 4 && !rest.empty(); ++line) {
    rest.remove_suffix(2);
    const std::size_t start = rest.rfind("\r\n");
    const std::size_t from = start == std::string_view::npos ? 0 : start + 2;
    want.insert(0, std::string(rest.substr(from)) + "\n");
    rest.remove_suffix(rest.size() - from);
  }
  if (!listed.listing.ends_with(want)) {
    Fail("the listing does not end with the statistics", listed);
  }
}

}  // namespace
}  // namespace velmo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace velmo;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(kSeparator);
  const std::string ini =
      split == std::string::npos ? "" : input.substr(0, split);
  const std::string source = split == std::string::npos
                                 ? input
                                 : input.substr(split + kSeparator.size());
  Settings settings;
  const bool settings_read = FinalSettings(ini, settings);
  FileNames names{"F.SPIN2", "F.VLM", "F.SPIN2"};
  if (settings_read) {
    try {
      names = DeriveFileNames("F", settings);
    } catch (const RunFailure&) {
    }
  }

  const Outcome first = Run(ini, source, names.input, names.output);
  const Outcome second = Run(ini, source, names.input, names.output);
  if (first.status != second.status || first.out != second.out ||
      first.err != second.err || first.output != second.output) {
    Fail("two runs of one input differ", first);
  }
  // Notes are advice on standard error: they change nothing else.
  const Outcome quiet =
      Run("show.notes = 0\r\n" + ini, source, names.input, names.output);
  if (quiet.status != first.status || quiet.out != first.out ||
      quiet.output != first.output || quiet.has_output != first.has_output) {
    Fail("turning notes off changed the run", first);
  }
  CheckListing(first,
               Run(ini, source, names.input, names.output,
                   ListingFileName(names.output, settings.output_type)),
               settings);
  CheckEnding(first);
  CheckLineEnds(first);
  if (settings_read) CheckCounts(first, settings);
  return 0;
}
