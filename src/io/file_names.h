// File names: where the file-name part of a path begins, and the system's
// answers to whether a name exists and which entries of a directory equal
// a name without regard to ASCII case.
#ifndef VELMO_IO_FILE_NAMES_H_
#define VELMO_IO_FILE_NAMES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

bool IsPathSeparator(char c);

// Where the file name begins in a path: the length of its directory part,
// the last separator included; 0 when it has none.
std::size_t FileNameStart(std::string_view path);

bool SystemExists(const std::string& name);

// As FileSystem::EntriesIgnoringCase, for the real file system. On Windows,
// whose file system itself ignores case, the name alone when it exists.
std::vector<std::string> SystemEntriesIgnoringCase(const std::string& directory,
                                                   std::string_view file_name);

}  // namespace velmo

#endif  // VELMO_IO_FILE_NAMES_H_
