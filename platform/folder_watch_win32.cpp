// Folder change notification on Windows: not there yet. Start says so, so
// that a front end shows why instead of watching nothing.

#include "folder_watch.h"

namespace quillon {

struct FolderWatch::State {};

FolderWatch::FolderWatch() = default;
FolderWatch::~FolderWatch() = default;
FolderWatch::FolderWatch(FolderWatch&& other) noexcept = default;
FolderWatch& FolderWatch::operator=(FolderWatch&& other) noexcept = default;

std::string FolderWatch::Start(const std::string& folder, bool /*recursive*/) {
    return "cannot watch \"" + folder + "\": watching a folder is not supported on Windows yet";
}

void FolderWatch::Stop() {
    state_.reset();
}

bool FolderWatch::Watching() const {
    return false;
}

FolderChanges FolderWatch::Poll() {
    return {};
}

std::size_t FolderWatch::FolderCount() const {
    return 0;
}

}  // namespace quillon
