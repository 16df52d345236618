// Folder change notification on Linux, with inotify: one watch per folder of
// the tree, a descriptor that never blocks, read whole at each poll.

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <utility>

#include "folder_watch.h"
#include "os_error.h"

namespace quillon {

namespace {

// What each folder's watch asks for: the ends of writes and moves, what is
// made (files to follow, folders to watch) and what leaves. Links to
// folders are followed; IN_ONLYDIR keeps a file swapped in for a folder
// from being watched as one.
constexpr std::uint32_t kFolderMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE |
                                      IN_MOVED_FROM | IN_DELETE_SELF | IN_ONLYDIR;

constexpr const char* kWatchesLimit = "fs.inotify.max_user_watches";
constexpr const char* kInstancesLimit = "fs.inotify.max_user_instances";

std::string Join(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool IsUnder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The value of a limit "fs.inotify.NAME", from /proc/sys/fs/inotify/NAME.
std::string CurrentLimit(const std::string& name) {
    std::string file = "/proc/sys/" + name;
    for (char& c : file) c = c == '.' ? '/' : c;
    std::ifstream in(file);
    std::string value;
    if (!(in >> value)) return {};
    return value;
}

}  // namespace

bool FolderWatchTellsCloses() {
    return true;
}

std::string SuggestedWatchLimit(const std::string& name) {
    return name == kInstancesLimit ? "1024" : "524288";
}

std::string WatchLimitText(const std::string& folder, const std::string& current) {
    std::string text = "cannot watch \"" + folder +
                       "\": the system's limit on watched folders is reached "
                       "(fs.inotify.max_user_watches";
    if (!current.empty()) text += " = " + current;
    text +=
        "); raise it with \"sudo sysctl fs.inotify.max_user_watches=524288\", and keep it "
        "with a line \"fs.inotify.max_user_watches=524288\" in a file of /etc/sysctl.d/";
    return text;
}

struct FolderWatch::State {
    int fd = -1;
    bool recursive = false;
    std::string root;
    // Each watch's folder; a folder reached twice has one watch, named by
    // the first path that reached it.
    std::map<int, std::string> folders;
    // What Start found, told at the first poll.
    FolderChanges pending;
    // A folder was not watched for the system's limit of watches.
    bool limitReached = false;

    ~State() {
        if (fd >= 0) ::close(fd);
    }

    // Watches folder and, when recursive, the tree under it; tells each
    // file found as kind. The folders themselves come first and the links
    // to folders after, so that a folder reached both ways is named by its
    // own path. Empty, or why folder is not watched (the subfolders'
    // reasons go to out).
    std::string AddTree(const std::string& folder, FolderEventKind kind, FolderChanges& out) {
        std::vector<std::string> links;
        std::string problem = Add(folder, kind, out, links);
        // A link may lead to more links; a folder already watched ends the way.
        while (!links.empty()) {
            const std::string link = std::move(links.back());
            links.pop_back();
            std::string linkProblem = Add(link, kind, out, links);
            if (!linkProblem.empty()) out.problems.push_back(std::move(linkProblem));
        }
        return problem;
    }

    std::string Add(const std::string& folder, FolderEventKind kind, FolderChanges& out,
                    std::vector<std::string>& links) {
        const int wd = ::inotify_add_watch(fd, folder.c_str(), kFolderMask);
        if (wd < 0) {
            const int error = errno;
            if (error == ENOSPC) {
                limitReached = true;
                return WatchLimitText(folder, CurrentLimit(kWatchesLimit));
            }
            return "cannot watch \"" + folder + "\": " + OsErrorText(error);
        }
        // The same folder again, through a link: watched once, by its first path.
        if (!folders.emplace(wd, folder).second) return {};
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            return "cannot read \"" + folder + "\": " + LastOsErrorText();
        }
        std::vector<std::string> subfolders;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = Join(folder, name);
            struct stat status {};
            // A link counts by its target; a dangling one is nothing to watch.
            if (::stat(path.c_str(), &status) != 0) continue;
            if (S_ISDIR(status.st_mode)) {
                if (!recursive) continue;
                struct stat own {};
                const bool link = ::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
                (link ? links : subfolders).push_back(path);
            } else if (S_ISREG(status.st_mode)) {
                out.events.push_back({kind, path});
            }
        }
        ::closedir(dir);
        for (const std::string& subfolder : subfolders) {
            std::string problem = Add(subfolder, kind, out, links);
            if (!problem.empty()) out.problems.push_back(std::move(problem));
        }
        return {};
    }

    // Forgets the watches of folder and everything under it.
    void Drop(const std::string& folder) {
        for (auto it = folders.begin(); it != folders.end();) {
            if (it->second == folder || IsUnder(it->second, folder)) {
                // The system may have dropped it already (a deleted folder).
                ::inotify_rm_watch(fd, it->first);
                it = folders.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Take(const inotify_event& event, FolderChanges& out) {
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            out.events.push_back({FolderEventKind::Overflow, root});
            return;
        }
        const auto folder = folders.find(event.wd);
        if (folder == folders.end()) return;
        if ((event.mask & IN_IGNORED) != 0) {
            folders.erase(folder);
            return;
        }
        if ((event.mask & IN_DELETE_SELF) != 0) {
            // The root itself: its parent's watch, if any, tells the others.
            if (folder->second == root) out.events.push_back({FolderEventKind::FolderGone, root});
            return;
        }
        if (event.len == 0) return;
        const std::string path = Join(folder->second, event.name);
        const bool isFolder = (event.mask & IN_ISDIR) != 0;
        if (isFolder) {
            if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
                Drop(path);
                out.events.push_back({FolderEventKind::FolderGone, path});
            } else if (recursive && (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
                // Files moved in with their folder are whole; files made in
                // a new folder before its watch existed are of unknown state.
                const FolderEventKind kind = (event.mask & IN_MOVED_TO) != 0
                                                 ? FolderEventKind::MovedIn
                                                 : FolderEventKind::Found;
                std::string problem = AddTree(path, kind, out);
                if (!problem.empty()) out.problems.push_back(std::move(problem));
            }
            return;
        }
        if ((event.mask & IN_CREATE) != 0) {
            // A link made to a folder is a folder of the tree too.
            struct stat status {};
            if (recursive && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
                std::string problem = AddTree(path, FolderEventKind::Found, out);
                if (!problem.empty()) out.problems.push_back(std::move(problem));
                return;
            }
            out.events.push_back({FolderEventKind::Created, path});
        } else if ((event.mask & IN_CLOSE_WRITE) != 0) {
            out.events.push_back({FolderEventKind::Closed, path});
        } else if ((event.mask & IN_MOVED_TO) != 0) {
            out.events.push_back({FolderEventKind::MovedIn, path});
        } else if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
            out.events.push_back({FolderEventKind::Gone, path});
        }
    }
};

FolderWatch::FolderWatch() = default;
FolderWatch::~FolderWatch() = default;
FolderWatch::FolderWatch(FolderWatch&& other) noexcept = default;
FolderWatch& FolderWatch::operator=(FolderWatch&& other) noexcept = default;

std::string FolderWatch::Start(const std::string& folder, bool recursive) {
    Stop();
    limitName_.clear();
    limitValue_.clear();
    auto state = std::make_unique<State>();
    state->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (state->fd < 0) {
        const int error = errno;
        if (error == EMFILE) {
            limitName_ = kInstancesLimit;
            limitValue_ = CurrentLimit(kInstancesLimit);
            return "cannot watch \"" + folder +
                   "\": the system's limit on watchers is reached "
                   "(fs.inotify.max_user_instances); raise it with \"sudo sysctl "
                   "fs.inotify.max_user_instances=1024\"";
        }
        return "cannot watch \"" + folder + "\": " + OsErrorText(error);
    }
    state->recursive = recursive;
    state->root = folder;
    std::string problem = state->AddTree(folder, FolderEventKind::Found, state->pending);
    if (state->limitReached) {
        limitName_ = kWatchesLimit;
        limitValue_ = CurrentLimit(kWatchesLimit);
    }
    if (!problem.empty()) return problem;
    state_ = std::move(state);
    return {};
}

std::intptr_t FolderWatch::WaitHandle() const {
    return state_ ? state_->fd : -1;
}

void FolderWatch::Stop() {
    state_.reset();
}

bool FolderWatch::Watching() const {
    return state_ != nullptr;
}

std::size_t FolderWatch::FolderCount() const {
    return state_ ? state_->folders.size() : 0;
}

FolderChanges FolderWatch::Poll() {
    FolderChanges changes;
    if (!state_) return changes;
    std::swap(changes, state_->pending);
    alignas(inotify_event) char buffer[64 * 1024];
    while (true) {
        const ssize_t got = ::read(state_->fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN) {
                // Nothing more can be read: the watch is over, not silently.
                changes.failed =
                    "cannot read the changes of \"" + state_->root + "\": " + LastOsErrorText();
                Stop();
                return changes;
            }
            break;
        }
        if (got == 0) break;
        // The buffer is aligned for events and the system writes whole ones.
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            state_->Take(*event, changes);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (state_->limitReached && limitName_.empty()) {
        limitName_ = kWatchesLimit;
        limitValue_ = CurrentLimit(kWatchesLimit);
    }
    return changes;
}

}  // namespace quillon
