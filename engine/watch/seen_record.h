#pragma once

// The videos of a watched folder already converted, so that each is
// converted once, across restarts too: each source's path with the stamp
// (size, modification time) it had when it was converted. A source later
// replaced by another file of the same name shows another stamp, and is new.
//
// Kept as UTF-8 text, one line a source, that a person can read and mend:
//
//   quillon-seen <TAB> 1
//   seen <TAB> size <TAB> modified <TAB> path
//   ...
//
// with the path's bytes escaped as the kept list's are (kept/field_escape.h).
// The file is outside text: a line that is not one of ours is skipped, never
// trusted, and the rest is read.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "file_system.h"
#include "paths.h"
#include "watch/file_stamp.h"

namespace quillon {

// The version this program writes, and the only one it reads.
inline constexpr int kSeenRecordVersion = 1;

class SeenRecord {
public:
    // Whether the file at path with this stamp was converted.
    bool Converted(const std::string& path, const FileStamp& stamp) const;
    // Records path as converted with stamp, in place of what was recorded of it.
    void Add(const std::string& path, const FileStamp& stamp);
    // Forgets path (a source deleted after it was converted); whether it
    // was recorded.
    bool Forget(const std::string& path);
    // Forgets every source under folder (a folder deleted or moved away);
    // how many there were.
    std::size_t ForgetUnder(const std::string& folder, PathStyle style);
    std::size_t Size() const { return sources_.size(); }

    // The file's text, sources in path order.
    std::string Text() const;

private:
    std::map<std::string, FileStamp> sources_;
};

// What a text holds. A text without the first line of this version is read
// as nothing (ok false, with why); after it, lines that are not one of ours
// are skipped and counted. Never throws, whatever the text.
struct SeenRecordRead {
    bool ok = false;
    SeenRecord record;
    std::string error;
    int skippedLines = 0;
};
SeenRecordRead ReadSeenRecord(std::string_view text);

// A record larger than this is not read (about a million sources).
inline constexpr std::uint64_t kLargestSeenRecord = std::uint64_t{256} << 20;

// The record in file: an empty one when there is no file yet; error says
// why a file could not be read, or was not of this version.
SeenRecordRead LoadSeenRecord(const std::string& file);
// Writes the record to file durably: a crash at any moment leaves the old
// record or the new one, whole (ReplaceFileDurably).
FileOutcome StoreSeenRecord(const std::string& file, const SeenRecord& record);

}  // namespace quillon
