/*
 * Holds a table of candidate files and decides, from reports and times passed in, when each may be
 * converted. Noted enters a file, Looked gives it its stamp, and TakeReady hands it out and drops
 * it. In each round the caller looks at the Candidates, answers for the WritersToAsk through
 * WriterSeen, and then calls TakeReady. A report or a new stamp restarts the quiet time and clears
 * noWriterSeen, so an answer about writers never outlives the state it was given for.
 */
#include "watch/settle.h"

#include <utility>

#include "list/video_folder.h"
#include "run/temporary_output.h"

namespace quillon {

namespace {

// Whether path lies under folder (a path equal to folder is not under it).
bool IsUnder(const std::string& path, std::string folder, PathStyle style) {
    while (!folder.empty() && IsPathDelimiter(folder.back(), style)) folder.pop_back();
    // An empty folder has nothing under it. The size test keeps the index below in range, and the
    // delimiter test keeps "/outer/a" from counting as under "/out".
    if (folder.empty() || path.size() <= folder.size()) return false;
    return path.compare(0, folder.size(), folder) == 0 &&
           IsPathDelimiter(path[folder.size()], style);
}

}  // namespace

SettleTable::SettleTable(SettleRules rules) : rules_(std::move(rules)) {}

bool SettleTable::Counts(const std::string& path) const {
    const std::string name = FileNamePart(path, rules_.style);
    if (!HasVideoExtension(name, rules_.extensions)) return false;
    if (IsTemporaryOutputName(name)) return false;
    return !IsUnder(path, rules_.outputFolder, rules_.style);
}

void SettleTable::Noted(const std::string& path, WriterSign sign, Clock::time_point now) {
    if (!Counts(path)) return;
    Candidate& file = files_[path];
    // Any report is news of a writer: the quiet time starts again.
    file.lastChange = now;
    // A file made anew (deleted and written again under its name) waits for
    // its new writer's close; Found and the ends of writes need no more.
    file.writerDone = sign != WriterSign::Writing;
    // Where closes are awaited, Closed and MovedIn need no question, Found must be asked about,
    // and Writing waits for a later sign. Where they are not, every file is asked about.
    file.writerUnknown = sign == WriterSign::Found || !rules_.needWriterDone;
    file.noWriterSeen = false;
}

void SettleTable::Looked(const std::string& path, const std::optional<FileStamp>& stamp,
                         Clock::time_point now) {
    const auto found = files_.find(path);
    if (found == files_.end()) return;
    if (!stamp) {
        files_.erase(found);
        return;
    }
    Candidate& file = found->second;
    // The first look always differs from the empty stamp and so restarts the quiet time: noted at
    // 0 s and first looked at after 2 s, a file with a settle time of 5 s is ready at 7 s at the
    // earliest.
    if (file.stamp != stamp) {
        file.stamp = stamp;
        file.lastChange = now;
        file.noWriterSeen = false;
    }
}

void SettleTable::Gone(const std::string& path) {
    files_.erase(path);
}

void SettleTable::GoneUnder(const std::string& folder) {
    for (auto it = files_.begin(); it != files_.end();) {
        if (IsUnder(it->first, folder, rules_.style)) {
            it = files_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<std::string> SettleTable::Candidates() const {
    std::vector<std::string> paths;
    paths.reserve(files_.size());
    for (const auto& [path, file] : files_) paths.push_back(path);
    return paths;
}

bool SettleTable::Settled(const Candidate& file, Clock::time_point now) const {
    // Not looked at since it was reported: its size is not known yet.
    const bool whole = file.stamp && file.stamp->size > 0;
    // Exactly the settle time is enough.
    const bool quiet = now - file.lastChange >= rules_.settle;
    const bool writerDone = file.writerDone || !rules_.needWriterDone;
    return whole && quiet && writerDone;
}

std::vector<std::string> SettleTable::WritersToAsk(Clock::time_point now) const {
    std::vector<std::string> paths;
    for (const auto& [path, file] : files_) {
        // Only files that pass every other test are asked about, and not again once the answer was
        // no writer.
        if (file.writerUnknown && !file.noWriterSeen && Settled(file, now)) paths.push_back(path);
    }
    return paths;
}

void SettleTable::WriterSeen(const std::string& path, bool openForWriting, Clock::time_point now) {
    const auto found = files_.find(path);
    if (found == files_.end()) return;
    Candidate& file = found->second;
    if (openForWriting) {
        // Makes Settled false, so the file is neither taken nor asked about until another settle
        // time has passed.
        file.lastChange = now;
        file.noWriterSeen = false;
    } else {
        // lastChange stays as it is, so TakeReady can take the file in the same round.
        file.noWriterSeen = true;
    }
}

std::vector<std::string> SettleTable::TakeReady(Clock::time_point now) {
    std::vector<std::string> ready;
    for (auto it = files_.begin(); it != files_.end();) {
        const Candidate& file = it->second;
        if (Settled(file, now) && (!file.writerUnknown || file.noWriterSeen)) {
            // The path is copied out before the erase, which destroys the entry that it and file
            // refer to.
            ready.push_back(it->first);
            it = files_.erase(it);
        } else {
            ++it;
        }
    }
    return ready;
}

}  // namespace quillon
