// The file-system calls that std::filesystem does not offer, on POSIX.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_system.h"

namespace quillon {

namespace {

NewName Failure(const char* call, int error) {
    return NewName{NewNameResult::Failed, std::string(call) + ": " + std::strerror(error) +
                                              " (errno " + std::to_string(error) + ")"};
}

NewName Done() {
    return NewName{NewNameResult::Done, {}};
}

NewName Taken() {
    return NewName{NewNameResult::Taken, {}};
}

}  // namespace

bool NameTaken(const std::string& path) {
    if (path.empty()) return true;
    struct stat entry {};
    // lstat: a symbolic link is an entry of its own, wherever (or whether) it points.
    if (::lstat(path.c_str(), &entry) == 0) return true;
    return errno != ENOENT;
}

NewName CreateNewFile(const std::string& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno == EEXIST ? Taken() : Failure("open", errno);
    ::close(fd);
    return Done();
}

NewName RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return Done();
    }
    if (errno == EEXIST) return Taken();
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Failure("rename", errno);
    // A file system without the no-replace rename: a hard link also fails
    // rather than replace, and then the old name goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return Done();
    }
    if (errno == EEXIST) return Taken();
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return Failure("link", errno);
    // Neither (FAT, some network shares): look, then rename. Only a file made
    // between these two calls could be replaced.
    if (NameTaken(to)) return Taken();
    if (::rename(from.c_str(), to.c_str()) == 0) return Done();
    return Failure("rename", errno);
}

}  // namespace quillon
