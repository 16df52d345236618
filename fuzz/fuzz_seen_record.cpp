// Fuzz target: the reader of the record of videos a watched folder
// converted, which reads a file that another version or a person's editor
// may have left in any state; and the writer, whose every source must read
// back with its stamp.
//
// Input: eight bytes of a stamp, then the text under test. The text is read
// as a record whole; it is also cut at its 0xFF bytes into source paths (any
// bytes) that are written with the stamp and read back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "watch/seen_record.h"

namespace {

using quillon::FileStamp;
using quillon::SeenRecord;
using quillon::SeenRecordRead;

// Whatever reads, the reader says why not, or gives a record that writes
// the same text again and reads back whole.
void CheckRead(std::string_view text) {
    const SeenRecordRead read = quillon::ReadSeenRecord(text);
    if (!read.ok) {
        FUZZ_CHECK(!read.error.empty());
        FUZZ_CHECK(read.record.Size() == 0);
        return;
    }
    FUZZ_CHECK(read.skippedLines >= 0);
    const std::string written = read.record.Text();
    const SeenRecordRead again = quillon::ReadSeenRecord(written);
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(again.skippedLines == 0);
    FUZZ_CHECK(again.record.Text() == written);
}

void CheckRoundTrip(const FileStamp& stamp, std::string_view text) {
    SeenRecord record;
    std::size_t count = 0;
    for (const std::string& piece : quillon::fuzz::SplitAt(text, '\xFF')) {
        // A source is a path: never empty. A path given twice keeps the
        // stamp it was given last.
        record.Add("/" + piece, FileStamp{stamp.size + count, stamp.modified});
        ++count;
    }
    const SeenRecordRead read = quillon::ReadSeenRecord(record.Text());
    FUZZ_CHECK(read.ok);
    FUZZ_CHECK(read.skippedLines == 0);
    FUZZ_CHECK(read.record.Size() == record.Size());
    // The same sources with the same stamps: the same text.
    FUZZ_CHECK(read.record.Text() == record.Text());
    const std::string last = "/" + quillon::fuzz::SplitAt(text, '\xFF').back();
    FUZZ_CHECK(read.record.Converted(last, FileStamp{stamp.size + count - 1, stamp.modified}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillon::fuzz::InputReader input(data, size);
    FileStamp stamp;
    stamp.size = input.Uint32();
    stamp.modified = static_cast<std::int32_t>(input.Uint32());
    const std::string_view text = input.Rest();
    CheckRead(text);
    CheckRoundTrip(stamp, text);
    return 0;
}
