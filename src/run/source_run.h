// One run: a source read, its output written (or compared, or sent to
// standard output) and summarised, as if velmo had been called for it
// alone.
#ifndef VELMO_RUN_SOURCE_RUN_H_
#define VELMO_RUN_SOURCE_RUN_H_

#include <string>

#include "run/session.h"
#include "state/settings.h"

namespace velmo {

// The run's status. `typed_at_prompt`: the name keeps its case.
ExitStatus RunOneSource(Session& session, const Settings& settings,
                        const std::string& source_name, bool typed_at_prompt);

}  // namespace velmo

#endif  // VELMO_RUN_SOURCE_RUN_H_
