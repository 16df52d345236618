// Folder change notification on Windows: ReadDirectoryChangesW on the
// watched folder (its whole tree when recursive), overlapped, so that a poll
// only asks whether the read has ended and never waits. Windows tells no
// end of a write: files made or changed are told as Created, and the core
// decides by quiet time and the file's stamp (FolderWatchTellsCloses).

#include <windows.h>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "folder_watch.h"
#include "os_error.h"
#include "utf16.h"

namespace quillon {

namespace {

namespace fs = std::filesystem;

constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
constexpr DWORD kBufferBytes = 64 * 1024;

std::string Join(const std::string& folder, const std::string& name) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
    return folder + "\\" + name;
}

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Tells each file under folder as kind (the tree when recursive; links to
// folders are not followed, which keeps loops out).
void Scan(const std::string& folder, bool recursive, FolderEventKind kind, FolderChanges& out) {
    const fs::path root(std::u8string(folder.begin(), folder.end()));
    std::error_code error;
    fs::recursive_directory_iterator entries(root, fs::directory_options::skip_permission_denied,
                                             error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
        if (!recursive) entries.disable_recursion_pending();
        std::error_code statusError;
        if (entries->is_regular_file(statusError) && !statusError) {
            out.events.push_back(
                {kind,
                 Join(folder, Utf8(entries->path().lexically_relative(root).make_preferred()))});
        }
    }
    if (error) out.problems.push_back("cannot read \"" + folder + "\": " + OsErrorText(error));
}

}  // namespace

bool FolderWatchTellsCloses() {
    return false;
}

struct FolderWatch::State {
    HANDLE folder = INVALID_HANDLE_VALUE;
    HANDLE done = nullptr;
    OVERLAPPED overlapped{};
    std::vector<DWORD> buffer = std::vector<DWORD>(kBufferBytes / sizeof(DWORD));
    bool reading = false;
    bool recursive = false;
    std::string root;
    FolderChanges pending;

    ~State() {
        if (reading) {
            ::CancelIoEx(folder, &overlapped);
            DWORD ignored = 0;
            ::GetOverlappedResult(folder, &overlapped, &ignored, TRUE);
        }
        if (folder != INVALID_HANDLE_VALUE) ::CloseHandle(folder);
        if (done != nullptr) ::CloseHandle(done);
    }

    // Asks for the next changes; empty, or why not. The event is reset
    // first: a request that fails to start leaves it as it was, and a
    // waiter on a signalled event would wake at once, forever.
    std::string Read() {
        ::ResetEvent(done);
        overlapped = OVERLAPPED{};
        overlapped.hEvent = done;
        if (!::ReadDirectoryChangesW(folder, buffer.data(), kBufferBytes, recursive ? TRUE : FALSE,
                                     kChanges, nullptr, &overlapped, nullptr)) {
            return "cannot watch \"" + root + "\": " + LastOsErrorText();
        }
        reading = true;
        return {};
    }

    void Take(const FILE_NOTIFY_INFORMATION& change, FolderChanges& out) {
        const std::wstring name(change.FileName, change.FileNameLength / sizeof(WCHAR));
        const std::string path = Join(root, Utf8FromWide(name));
        switch (change.Action) {
            case FILE_ACTION_ADDED:
            case FILE_ACTION_MODIFIED:
                if (IsFolder(path)) {
                    // Its files made before it was seen are of unknown state.
                    if (change.Action == FILE_ACTION_ADDED && recursive) {
                        Scan(path, recursive, FolderEventKind::Found, out);
                    }
                } else {
                    out.events.push_back({FolderEventKind::Created, path});
                }
                break;
            case FILE_ACTION_RENAMED_NEW_NAME:
                if (IsFolder(path)) {
                    if (recursive) Scan(path, recursive, FolderEventKind::MovedIn, out);
                } else {
                    out.events.push_back({FolderEventKind::MovedIn, path});
                }
                break;
            case FILE_ACTION_REMOVED:
            case FILE_ACTION_RENAMED_OLD_NAME:
                // What left cannot be asked whether it was a folder.
                out.events.push_back({FolderEventKind::Gone, path});
                out.events.push_back({FolderEventKind::FolderGone, path});
                break;
            default:
                break;
        }
    }
};

FolderWatch::FolderWatch() = default;
FolderWatch::~FolderWatch() = default;
FolderWatch::FolderWatch(FolderWatch&& other) noexcept = default;
FolderWatch& FolderWatch::operator=(FolderWatch&& other) noexcept = default;

std::string FolderWatch::Start(const std::string& folder, bool recursive) {
    Stop();
    auto state = std::make_unique<State>();
    state->root = folder;
    state->recursive = recursive;
    state->folder =
        ::CreateFileW(WideFromUtf8(folder).c_str(), FILE_LIST_DIRECTORY,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (state->folder == INVALID_HANDLE_VALUE) {
        return "cannot watch \"" + folder + "\": " + LastOsErrorText();
    }
    state->done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (state->done == nullptr) return "cannot watch \"" + folder + "\": " + LastOsErrorText();
    // Watched first, read after: a file made in between is told twice at
    // worst, never missed.
    std::string problem = state->Read();
    if (!problem.empty()) return problem;
    Scan(folder, recursive, FolderEventKind::Found, state->pending);
    state_ = std::move(state);
    return {};
}

void FolderWatch::Stop() {
    state_.reset();
}

bool FolderWatch::Watching() const {
    return state_ != nullptr;
}

FolderChanges FolderWatch::Poll() {
    FolderChanges changes;
    if (!state_) return changes;
    std::swap(changes, state_->pending);
    while (state_->reading) {
        DWORD bytes = 0;
        if (!::GetOverlappedResult(state_->folder, &state_->overlapped, &bytes, FALSE)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_IO_INCOMPLETE) break;
            state_->reading = false;
            if (error == ERROR_NOTIFY_ENUM_DIR) {
                changes.events.push_back({FolderEventKind::Overflow, state_->root});
            } else {
                // The read ended in failure, its event signalled: reset, so
                // that no waiter spins on it, and the watch is over.
                ::ResetEvent(state_->done);
                changes.failed = "cannot read the changes of \"" + state_->root +
                                 "\": " + OsErrorText(static_cast<int>(error));
                return changes;
            }
        } else {
            state_->reading = false;
            // Nothing read: more changed than the buffer holds.
            if (bytes == 0) changes.events.push_back({FolderEventKind::Overflow, state_->root});
            const auto* at = reinterpret_cast<const char*>(state_->buffer.data());
            for (DWORD offset = 0; bytes != 0;) {
                const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at + offset);
                state_->Take(*change, changes);
                if (change->NextEntryOffset == 0) break;
                offset += change->NextEntryOffset;
            }
        }
        std::string problem = state_->Read();
        if (!problem.empty()) {
            changes.failed = std::move(problem);
            return changes;
        }
    }
    return changes;
}

std::size_t FolderWatch::FolderCount() const {
    return state_ ? 1 : 0;
}

std::intptr_t FolderWatch::WaitHandle() const {
    return state_ ? reinterpret_cast<std::intptr_t>(state_->done) : -1;
}

std::string SuggestedWatchLimit(const std::string& name) {
    (void)name;
    return {};
}

}  // namespace quillon
