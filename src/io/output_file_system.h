// What the output file asks of the system it runs on, one implementation
// for POSIX systems and one for Windows: following links, the temporary
// file beside the target, the rename over the target and the permissions
// that a replaced file keeps.
#ifndef VELMO_IO_OUTPUT_FILE_SYSTEM_H_
#define VELMO_IO_OUTPUT_FILE_SYSTEM_H_

#include <sys/stat.h>

#include <string>

namespace velmo {

// The file that `path` finally names: symbolic links are followed, also to
// a target that does not exist yet.
std::string FollowLinks(std::string path);

// Creates a new file for writing under `name`, a template that ends in six
// "X" bytes, which are replaced in place by the name's unique part; the
// descriptor, or -1 with errno set. `name` keeps its length.
int CreateUniqueFile(std::string& name);

// Puts `from` in the place of `to`, replacing it; false when that failed.
bool RenameOver(const std::string& from, const std::string& to);

// Gives the new file `fd` the permission bits and, where this user may, the
// owner of the file it replaces (`replaced`, or a new file's usual mode
// when there is none).
void TakePermissions(int fd, const struct stat* replaced);

// Sets the times of the file `path` to now, as writing it would; false when
// that failed, or where this is not done.
bool SetTimesToNow(const std::string& path);

}  // namespace velmo

#endif  // VELMO_IO_OUTPUT_FILE_SYSTEM_H_
