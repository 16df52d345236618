// The file-system calls that std::filesystem does not offer, on POSIX.

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "file_system.h"
#include "os_error.h"
#include "paths.h"

namespace quillon {

namespace {

NewName Failure(const char* call, int error) {
    return NewName{NewNameResult::Failed, std::string(call) + ": " + OsErrorText(error)};
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the open file is still the one that path names: a file can be
// unlinked or replaced between opening and locking it.
bool StillNamedBy(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           SameFile(opened, named);
}

// Puts a folder's entries (a rename into it) on the disk.
FileOutcome SyncFolder(const std::string& folder) {
    const int fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FileOutcome{false, "open folder: " + LastOsErrorText()};
    FileOutcome outcome{true, {}};
    if (::fsync(fd) != 0 && errno != EINVAL) {
        // EINVAL: a file system that cannot sync folders (and needs not).
        outcome = FileOutcome{false, "fsync folder: " + LastOsErrorText()};
    }
    ::close(fd);
    return outcome;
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

namespace {

NewName RenameOnly(const std::string& from, const std::string& to) {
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

}  // namespace

NewName RenameNoReplace(const std::string& from, const std::string& to) {
    NewName renamed = RenameOnly(from, to);
    if (renamed.result != NewNameResult::Done) return renamed;
    const std::string folder = FolderPart(to, PathStyle::Posix);
    const FileOutcome synced = SyncFolder(folder.empty() ? std::string(".") : folder);
    if (!synced) renamed.error = synced.error;
    return renamed;
}

FileOutcome HeldFile::FlushToDisk() {
    if (!IsOpen()) return FileOutcome{false, "the file is not open"};
    if (::fsync(static_cast<int>(handle_)) != 0) {
        return FileOutcome{false, "fsync: " + LastOsErrorText()};
    }
    return FileOutcome{true, {}};
}

FileOutcome HeldFile::TakeModificationTime(const std::string& source) {
    if (!IsOpen()) return FileOutcome{false, "the file is not open"};
    struct stat from {};
    if (::stat(source.c_str(), &from) != 0) return FileOutcome{false, "stat: " + LastOsErrorText()};
    // The access time stays the file's own: only the date a file manager
    // sorts by is the source's.
    const struct timespec times[2] = {{0, UTIME_OMIT}, from.st_mtim};
    if (::futimens(static_cast<int>(handle_), times) != 0) {
        return FileOutcome{false, "futimens: " + LastOsErrorText()};
    }
    return FileOutcome{true, {}};
}

void HeldFile::Close() {
    // Closing the last descriptor of the file also lets go of its lock.
    if (IsOpen()) ::close(static_cast<int>(std::exchange(handle_, kNone)));
}

struct HeldFileAccess {
    static void Adopt(HeldFile& file, int fd) { file.handle_ = fd; }
};

NewHeldFile CreateHeldFile(const std::string& path) {
    NewHeldFile made;
    // Read and write: fsync needs no more than read, but some systems want write.
    const int fd =
        OpenRetrying(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        made.outcome = errno == EEXIST ? Taken() : Failure("open", errno);
        return made;
    }
    HeldFileAccess::Adopt(made.file, fd);
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Someone else locked our brand-new file: it is theirs now.
        const int error = errno;
        made.file.Close();
        made.outcome = error == EWOULDBLOCK ? Taken() : Failure("flock", error);
        return made;
    }
    if (!StillNamedBy(fd, path)) {
        // A clean-up of another Quillon took the file before we locked it.
        made.file.Close();
        made.outcome = Taken();
        return made;
    }
    made.outcome = Done();
    return made;
}

Leftover RemoveIfNotHeld(const std::string& path) {
    const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return Leftover{LeftoverResult::Gone, {}};
        return Leftover{LeftoverResult::Failed, "open: " + LastOsErrorText()};
    }
    Leftover outcome;
    struct stat entry {};
    if (::fstat(fd, &entry) != 0) {
        outcome = Leftover{LeftoverResult::Failed, "fstat: " + LastOsErrorText()};
    } else if (!S_ISREG(entry.st_mode)) {
        outcome = Leftover{LeftoverResult::Held, {}};  // not a file of ours
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        outcome = errno == EWOULDBLOCK
                      ? Leftover{LeftoverResult::Held, {}}
                      : Leftover{LeftoverResult::Failed, "flock: " + LastOsErrorText()};
    } else if (!StillNamedBy(fd, path)) {
        outcome = Leftover{LeftoverResult::Gone, {}};
    } else if (::unlink(path.c_str()) != 0) {
        outcome = errno == ENOENT
                      ? Leftover{LeftoverResult::Gone, {}}
                      : Leftover{LeftoverResult::Failed, "unlink: " + LastOsErrorText()};
    } else {
        outcome = Leftover{LeftoverResult::Removed, {}};
    }
    ::close(fd);
    return outcome;
}

FileText ReadWholeFile(const std::string& path, std::uint64_t limit) {
    FileText read;
    const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        read.notFound = errno == ENOENT;
        read.error = "open: " + LastOsErrorText();
        return read;
    }
    struct stat entry {};
    if (::fstat(fd, &entry) != 0) {
        read.error = "fstat: " + LastOsErrorText();
    } else if (!S_ISREG(entry.st_mode)) {
        read.error = "not a regular file";
    } else if (static_cast<std::uint64_t>(entry.st_size) > limit) {
        read.error = "larger than " + std::to_string(limit) + " bytes";
    } else {
        read.text.resize(static_cast<std::size_t>(entry.st_size));
        std::size_t done = 0;
        while (true) {
            // One more byte than the size said: a file that grew is read whole.
            if (done == read.text.size()) read.text.resize(done + 65536);
            const ssize_t got = ::read(fd, read.text.data() + done, read.text.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                read.error = "read: " + LastOsErrorText();
                break;
            }
            if (got == 0) {
                read.ok = true;
                break;
            }
            done += static_cast<std::size_t>(got);
            if (done > limit) {
                read.error = "larger than " + std::to_string(limit) + " bytes";
                break;
            }
        }
        read.text.resize(read.ok ? done : 0);
    }
    ::close(fd);
    return read;
}

FileOutcome ReplaceFileDurably(const std::string& path, std::string_view content) {
    // A name of its own, so that two Quillons writing at once never write
    // into one file.
    static std::mt19937 tags{std::random_device{}()};
    std::string temporary;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(tags()));
        temporary = path + "." + tag + ".new";
        fd = OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          0600);
        if (fd < 0 && errno != EEXIST) return FileOutcome{false, "open: " + LastOsErrorText()};
    }
    if (fd < 0) return FileOutcome{false, "no free name beside " + path};
    const auto fail = [&](const char* call) {
        FileOutcome failed{false, std::string(call) + ": " + LastOsErrorText()};
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return failed;
    };
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return fail("write");
        done += static_cast<std::size_t>(wrote);
    }
    if (::fsync(fd) != 0) return fail("fsync");
    const int closing = std::exchange(fd, -1);
    if (::close(closing) != 0) return fail("close");
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("rename");
    const std::string folder = FolderPart(path, PathStyle::Posix);
    return SyncFolder(folder.empty() ? std::string(".") : folder);
}

bool OpenForWritingElsewhere(const std::string& path) {
    // A read lease is refused (EAGAIN) while anyone has the file open for
    // writing. Where no lease can be had (EACCES or EPERM: neither the file's
    // owner nor CAP_LEASE; EINVAL: a file system without leases), nothing is
    // known, and the quiet time alone decides, as it did before leases.
#if defined(F_SETLEASE)
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    bool writer = false;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    } else {
        writer = errno == EAGAIN;
    }
    ::close(fd);
    return writer;
#else
    (void)path;
    return false;
#endif
}

FileOutcome MakeFoldersDurably(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // The folders to make, the deepest first.
    std::vector<std::string> missing;
    for (std::string at = path; !at.empty();) {
        struct stat entry {};
        if (::stat(at.c_str(), &entry) == 0) {
            if (!S_ISDIR(entry.st_mode)) return FileOutcome{false, at + ": not a folder"};
            break;
        }
        if (errno != ENOENT) return FileOutcome{false, at + ": " + LastOsErrorText()};
        missing.push_back(at);
        const std::string parent = FolderPart(at, PathStyle::Posix);
        if (parent == at) break;
        at = parent;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) {
            return FileOutcome{false, "mkdir " + *it + ": " + LastOsErrorText()};
        }
        const std::string parent = FolderPart(*it, PathStyle::Posix);
        const FileOutcome synced = SyncFolder(parent.empty() ? std::string(".") : parent);
        if (!synced) return FileOutcome{false, parent + ": " + synced.error};
    }
    return FileOutcome{true, {}};
}

StateFolder UserStateFolder(bool create) {
    StateFolder state;
    std::string base;
    // A relative XDG_STATE_HOME is to be ignored: it would depend on where
    // Quillon was started.
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        std::string home;
        const char* fromEnvironment = std::getenv("HOME");
        if (fromEnvironment && fromEnvironment[0] == '/') {
            home = fromEnvironment;
        } else {
            std::vector<char> buffer(16384);
            struct passwd entry {};
            struct passwd* found = nullptr;
            if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
                found && found->pw_dir && found->pw_dir[0] == '/') {
                home = found->pw_dir;
            }
        }
        if (home.empty()) {
            state.error = "neither XDG_STATE_HOME nor a home folder is known";
            return state;
        }
        base = JoinPath(home, ".local/state", PathStyle::Posix);
    }
    const std::string folder = JoinPath(base, "Quillon", PathStyle::Posix);
    if (!create) {
        state.path = folder;
        return state;
    }
    // Each missing folder on the way is made private to the user; those
    // that exist keep their modes.
    int lastError = 0;
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        lastError = ::mkdir(prefix.c_str(), 0700) == 0 ? 0 : errno;
        if (slash == std::string::npos) break;
    }
    struct stat entry {};
    if (::stat(folder.c_str(), &entry) != 0 || !S_ISDIR(entry.st_mode)) {
        state.error = "cannot make " + folder + ": " +
                      (lastError != 0 && lastError != EEXIST ? OsErrorText(lastError)
                                                             : std::string("not a folder"));
        return state;
    }
    state.path = folder;
    return state;
}

}  // namespace quillon
