#include "conversion_engine.h"

#include <algorithm>
#include <utility>

#include "file_system.h"
#include "paths.h"
#include "processors.h"
#include "run/batch_progress.h"
#include "run/encoder_command.h"
#include "run/output_name.h"
#include "words/product.h"

namespace quillon {

ConversionEngine::ConversionEngine(Window& window)
    : window_(window),
      queue_([this](const std::string& line) { window_.LogRun(line); },
             [this] { return window_.DecimalSeparator(); }),
      run_(queue_.Videos(), choices_, window),
      keeper_([this](const std::string& line) { window_.LogRun(line); }) {
    queue_.SetLock([this] { return run_.Active(); });
    queue_.OnChanging([this] { summaryValid_ = false; });
    run_.OnRowEnded([this](int row) { WatchRowEnded(row); });
}

ConversionEngine::~ConversionEngine() {
    run_.Abandon();
}

void ConversionEngine::Open(const std::string& executablePath,
                            const std::string& encoderSearchPath) {
    appPath_ = DirectoryWithSeparator(executablePath, kNativePathStyle);
    searchPath_ = encoderSearchPath;
}

void ConversionEngine::Close() {
    // The watch ends with the program, and is resumed at the next start.
    watches_.clear();
    run_.Abandon();
    // The last changes, whatever the time since the write before: a row
    // the run was converting is written as it is, and comes back waiting.
    keeper_.WriteNow(Videos(), choices_.direction);
}

// ---- The list -----------------------------------------------------------------

void ConversionEngine::SetVideoListObserver(VideoListObserver* observer) {
    queue_.Videos().SetObserver(observer);
}

void ConversionEngine::Select(int row) {
    queue_.Videos().Select(row);
}

void ConversionEngine::Add(std::vector<std::string> paths, AddedAs as, FolderDepth depth) {
    queue_.SetDirection(choices_.direction);
    queue_.Begin(std::move(paths), false, as, depth);
}

// One slice of an add, for the caller to repeat until finished is set. A start asked for during
// the add (see ReadyToStart) is handed back once, in the step that finishes it; the flag is
// cleared so that a later add does not ask for a run again.
AddProgress ConversionEngine::AddStep(std::chrono::steady_clock::duration budget) {
    AddProgress progress = queue_.Step(budget);
    KeepUp();
    if (progress.finished && startAfterAdd_) {
        startAfterAdd_ = false;
        progress.startRequested = true;
    }
    return progress;
}

std::optional<Message> ConversionEngine::TakeRefusals() {
    std::vector<SkippedPath> skipped = queue_.TakeSkipped();
    if (skipped.empty()) return std::nullopt;
    Message message{MessageKind::PathsNotAdded};
    message.skipped = std::move(skipped);
    return message;
}

std::vector<AddedPath> ConversionEngine::AddPaths(const std::vector<std::string>& paths,
                                                  FolderDepth depth) {
    queue_.SetDirection(choices_.direction);
    queue_.Begin(paths, true, AddedAs::Chosen, depth);
    while (!queue_.Step(std::chrono::hours(1)).finished) {
    }
    KeepUp();
    return queue_.TakeResults();
}

AddedPath ConversionEngine::AddVideo(const std::string& path) {
    std::vector<AddedPath> results = AddPaths({path});
    return results.empty() ? AddedPath{path, AddResult::Skipped, {}, -1} : results.front();
}

std::optional<Message> ConversionEngine::Remove() {
    std::optional<Message> answer = queue_.RemoveSelected();
    KeepUp();
    return answer;
}

std::optional<Message> ConversionEngine::Remove(std::vector<int> rows) {
    return queue_.RemoveRows(std::move(rows));
}

void ConversionEngine::RemoveAll() {
    queue_.RemoveAll();
    startAfterAdd_ = false;
    KeepUp();
}

int ConversionEngine::RemoveConverted() {
    const int removed = queue_.RemoveConverted();
    KeepUp();
    return removed;
}

// ---- The kept list ------------------------------------------------------------

ConversionEngine::Restored ConversionEngine::Restore() {
    Restored restored;
    const StateFolder folder = UserStateFolder(rememberList_);
    if (folder.path.empty()) {
        window_.LogRun("the list is not kept: no folder for it: " + folder.error);
        return restored;
    }
    const std::string file = JoinPath(folder.path, ListKeeper::kFileName, kNativePathStyle);
    if (!rememberList_) {
        // Off: a list kept before (by another Quillon, or one whose deletion
        // failed) goes now, and the file is known should the user turn it on.
        keeper_.KeepIn(file);
        keeper_.Keep(false);
        return restored;
    }
    queue_.SetDirection(choices_.direction);
    ListKeeper::Restored kept =
        keeper_.Restore(file, queue_.Videos(), choices_.direction, window_.DecimalSeparator());
    restored.rows = kept.rows;
    restored.problem = std::move(kept.problem);
    // Also guards the row lookup below: Count() - 1 is a valid row only when the list holds
    // something.
    if (kept.rows > 0) {
        summaryValid_ = false;
        // The folder choosers open where the last video listed is, as after an add.
        queue_.SetLastFolder(
            FolderPart(Videos().Row(Videos().Count() - 1).source, kNativePathStyle));
        Message status{MessageKind::ListRestored};
        status.total = static_cast<std::size_t>(kept.rows);
        restored.status = status;
    }
    KeepUp();
    return restored;
}

bool ConversionEngine::SetRememberList(bool remember) {
    rememberList_ = remember;
    if (remember && !keeper_.File().empty()) {
        // The folder was not made while the list was not kept.
        const StateFolder folder = UserStateFolder(true);
        if (folder.path.empty()) window_.LogRun("the list is not kept: " + folder.error);
    }
    keeper_.Keep(remember);
    if (store_) store_->WriteFlag(kRememberListKey, remember);
    KeepUp();
    return true;
}

void ConversionEngine::KeepUp() {
    // A watch looks at its folders at every tick; the kept list is written
    // from the tick while it has changes.
    if (Watching() || startAfterWatchRun_ || keeper_.Pending(Videos())) {
        // Asked again each time: the run stops the tick when its last job ends.
        window_.SetTimerEnabled(true);
        keeperTicks_ = true;
    } else if (keeperTicks_) {
        keeperTicks_ = false;
        if (run_.JobsInProgress() == 0) window_.SetTimerEnabled(false);
    }
}

// ---- The run ------------------------------------------------------------------

std::string ConversionEngine::UserGuide() const {
    const std::vector<std::string> places = UserGuidePlaces(appPath_, kNativePathStyle);
    for (const std::string& place : places) {
        if (FileExists(place)) return place;
    }
    return places.back();
}

bool ConversionEngine::LocateEncoder() {
    // Without a known program folder "next to the program" would mean the
    // current folder, which is never searched for the encoder.
    if (IsAbsolutePath(appPath_, kNativePathStyle)) {
        // The program's own folder comes before the search path, so an encoder beside the program
        // wins.
        encoderPath_ = appPath_ + kEncoderFileName;
        if (FileExists(encoderPath_)) return true;
    }
    // Becomes empty when nothing is found, so that a path from an earlier search does not linger.
    encoderPath_ = kSearchPathForEncoder ? FindOnSearchPath(kEncoderFileName, searchPath_) : "";
    return !encoderPath_.empty();
}

std::string ConversionEngine::FindEncoder() {
    // No new search during a run, since it would overwrite the path the run was started with.
    if (RunActive()) return encoderPath_;
    return LocateEncoder() ? encoderPath_ : std::string();
}

int ConversionEngine::ConvertAgain(const std::vector<int>& rows) {
    if (RunActive()) return 0;
    return queue_.ConvertAgain(rows);
}

// Tests whether a run could start, before any folder is known. Start makes these tests again,
// because the list or the encoder may have changed in between.
CommandResult ConversionEngine::ReadyToStart() {
    if (RunActive() || Videos().Empty()) return {};
    // A second Convert finishes the batch: what is done stays done.
    if (!Videos().AnyToConvert()) return {false, Message{MessageKind::NothingToConvert}};
    // A run takes the whole list: a start asked for during an add counts
    // once the add is over.
    if (Adding()) {
        startAfterAdd_ = true;
        return {};
    }
    if (!LocateEncoder()) return {false, Message{MessageKind::EncoderMissing}};
    return {true, std::nullopt};
}

CommandResult ConversionEngine::Start(const std::string& folder) {
    if (RunActive() && run_.WatchRun() && !Adding() && !startAfterWatchRun_) {
        // The watch's run began while the user chose the folder: the click
        // counts, and the user's run starts once the watch's run is over.
        if (!Videos().AnyToConvert()) return {false, Message{MessageKind::NothingToConvert}};
        startAfterWatchRun_ = folder;
        KeepUp();
        return {true, std::nullopt};
    }
    if (RunActive() || Adding() || Videos().Empty()) return {};
    if (!Videos().AnyToConvert()) return {false, Message{MessageKind::NothingToConvert}};
    if (!LocateEncoder()) return {false, Message{MessageKind::EncoderMissing}};
    // The folder chosen is where the chooser opens next, whether it will do or not.
    queue_.SetLastFolder(folder);
    if (!DirectoryExists(folder)) {
        const EntryInfo entry = ReadEntry(folder);
        if (!entry.notFound) {
            window_.LogRun(Quoted(folder) + ": not an output folder: " +
                           (entry.error.empty() ? std::string("not a folder") : entry.error));
        }
        Message missing{MessageKind::FolderMissing};
        missing.path = folder;
        return {false, missing};
    }
    // While a watch is on, its rows go to its own folder, in its own runs:
    // the watched videos stopped or failed go back to it.
    if (Watching() && !HandBackWatchedRows()) {
        KeepUp();
        return {true, std::nullopt};
    }
    run_.Start(folder, encoderPath_,
               Watching() ? ConversionRun::Rows::NotFromWatch : ConversionRun::Rows::All);
    // From now on the run's summary describes the list, until it changes.
    summaryValid_ = true;
    KeepUp();
    return {true, std::nullopt};
}

void ConversionEngine::Stop() {
    startAfterAdd_ = false;
    startAfterWatchRun_.reset();
    run_.Stop();
    KeepUp();
}

void ConversionEngine::Acknowledge() {
    run_.Acknowledge();
    KeepUp();
}

void ConversionEngine::Tick() {
    run_.Tick();
    TickWatches();
    keeper_.WriteIfDue(Videos(), choices_.direction);
    KeepUp();
}

// ---- Choices ------------------------------------------------------------------

void ConversionEngine::UseSettings(SettingsStore* store) {
    // Detached while the values are applied: the setters write to store_ and would otherwise write
    // back what was just read. Only the pointer is kept, so the store must outlive its use here;
    // passing null ends the saving.
    store_ = nullptr;
    if (store) UseChoices(ReadChoices(*store));
    store_ = store;
}

void ConversionEngine::UseChoices(const StoredChoices& stored) {
    SetDirection(stored.choices.direction);
    SetAspect(stored.choices.aspect);
    SetQuality(stored.choices.quality);
    SetOnExists(stored.choices.onExists);
    SetKeepGoing(stored.choices.keepGoing);
    SetKeepSourceDates(stored.choices.keepSourceDates);
    SetSimultaneousChoice(stored.simultaneousChoice);
    // Read only: the kept list itself is dealt with at Restore.
    rememberList_ = stored.rememberList;
    openFolder_ = stored.openFolder;
}

std::string ConversionEngine::OpenDialogFolder() const {
    // A folder since removed (or on a drive not there now) would only make
    // the dialog fall back to a folder of its own choosing, or complain.
    return !openFolder_.empty() && DirectoryExists(openFolder_) ? openFolder_ : std::string();
}

void ConversionEngine::OpenDialogChose(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    openFolder_ = FolderPart(paths.front(), kNativePathStyle);
    if (store_) store_->WriteWord(kOpenFolderKey, openFolder_);
}

// Asks only where SetDirection would really empty a list: a new direction, videos listed and no
// run active.
std::optional<Message> ConversionEngine::DirectionQuestion(ConvertDirection direction) const {
    if (direction == choices_.direction || Videos().Empty() || !Available()(Command::Direction)) {
        return std::nullopt;
    }
    Message question{MessageKind::SwitchDirectionQuestion};
    question.direction = direction;
    question.total = static_cast<std::size_t>(Videos().Count());
    return question;
}

std::optional<Message> ConversionEngine::StopQuestion() const {
    if (!StopNeedsConfirmation()) return std::nullopt;
    return Message{MessageKind::StopQuestion};
}

std::optional<Message> ConversionEngine::QuitQuestion() const {
    if (!RunActive()) return std::nullopt;
    return Message{MessageKind::QuitQuestion};
}

bool ConversionEngine::SetDirection(ConvertDirection direction) {
    if (RunActive()) return false;
    // A watch takes the videos of the direction it started with.
    if (direction != choices_.direction && Watching()) return false;
    if (direction != choices_.direction) {
        choices_.direction = direction;
        // The videos listed, and those still to come, are of the other kind.
        summaryValid_ = false;
        queue_.RemoveAll();
        startAfterAdd_ = false;
        KeepUp();
    }
    if (store_) store_->WriteWord(kDirectionKey, ProfileOf(direction).settingsWord);
    return true;
}

bool ConversionEngine::SetAspect(AspectChoice aspect) {
    // The next attempt reads it, during a run too.
    choices_.aspect = aspect;
    if (store_) store_->WriteWord(kAspectKey, AspectWord(aspect));
    return true;
}

bool ConversionEngine::SetQuality(OutputQuality quality) {
    // A run's outputs share one quality.
    if (!Available()(Command::Quality)) return false;
    choices_.quality = quality;
    if (store_) store_->WriteWord(kQualityKey, QualityName(quality));
    return true;
}

bool ConversionEngine::SetOnExists(OnExists onExists) {
    if (!Available()(Command::OnExists)) return false;
    choices_.onExists = onExists;
    if (store_) store_->WriteWord(kOnExistsKey, OnExistsWord(onExists));
    return true;
}

bool ConversionEngine::SetKeepGoing(bool keepGoing) {
    choices_.keepGoing = keepGoing;
    if (store_) store_->WriteFlag(kKeepGoingKey, keepGoing);
    return true;
}

bool ConversionEngine::SetWhenDone(WhenDone whenDone) {
    choices_.whenDone = whenDone;
    return true;
}

bool ConversionEngine::SetKeepSourceDates(bool keep) {
    choices_.keepSourceDates = keep;
    if (store_) store_->WriteFlag(kKeepSourceDatesKey, keep);
    return true;
}

// Sets a job count directly: it is neither stored nor taken over as simultaneousChoice_, and a
// count out of range is refused, not clamped.
bool ConversionEngine::SetSimultaneous(int count) {
    if (!Available()(Command::Simultaneous) || count < 1 || count > kMaxSimultaneous) return false;
    choices_.simultaneous = count;
    return true;
}

bool ConversionEngine::SetSimultaneousChoice(int choice) {
    if (!Available()(Command::Simultaneous)) return false;
    choice = SimultaneousChoiceFrom(choice);
    // The processors this program may use (taskset, a container's CPU set),
    // not every one the machine has.
    const int count = choice == kOnePerCore ? UsableProcessors() : choice;
    choices_.simultaneous = std::min(count, kMaxSimultaneous);
    simultaneousChoice_ = choice;
    if (store_) store_->WriteNumber(kSimultaneousKey, choice);
    return true;
}

Availability ConversionEngine::Available() const {
    return AvailableFor(Videos().Selected());
}

Availability ConversionEngine::AvailableFor(int row) const {
    Availability on;
    const bool idle = !RunActive();
    // A run addresses rows by position, and its outputs share its choices:
    // neither the list nor those choices change under it.
    for (const Command command : {Command::Add, Command::Remove, Command::RemoveAll,
                                  Command::RemoveConverted, Command::Start, Command::Direction,
                                  Command::Quality, Command::Simultaneous, Command::OnExists}) {
        on.Set(command, idle);
    }
    on.Set(Command::Stop, !idle);
    // A watch takes the videos of the direction it started with; one watch
    // at a time is what a window offers, ended before another starts.
    if (Watching()) on.Set(Command::Direction, false);
    on.Set(Command::WatchFolder, !Watching());
    on.Set(Command::StopWatching, Watching());
    // The next attempt reads these, during a run too.
    on.Set(Command::Aspect, true);
    on.Set(Command::KeepGoing, true);
    on.Set(Command::WhenDone, true);
    on.Set(Command::KeepSourceDates, true);
    on.Set(Command::OpenOutputFolder, Videos().OutputCount() > 0 && !FolderName().empty());
    if (row >= 0 && row < Videos().Count()) {
        const VideoRow& video = Videos().Row(row);
        on.Set(Command::EncoderOutput,
               video.state == RowState::Failed || video.state == RowState::Warned);
        on.Set(Command::PlayOutput, !video.output.empty());
        on.Set(Command::ConvertAgain, idle && IsDone(video.state));
        on.Set(Command::ShowInFolder, !video.output.empty());
    }
    return on;
}

// ---- What a front end shows ---------------------------------------------------

ConversionEngine::BatchView ConversionEngine::View() const {
    BatchView view;
    if (!RunActive()) return view;
    const ConversionRun::BatchStatus status = run_.Batch();
    view.busy = choices_.simultaneous == 1 && status.noDuration;
    // With no bytes in total the fraction keeps its initial value, which avoids a division by
    // zero. Otherwise 150 of 600 bytes done gives 0.25, and the clamp holds it at 1 when more is
    // done than the total says.
    if (status.totalBytes > 0) {
        view.fraction =
            std::clamp(status.bytesDone / static_cast<double>(status.totalBytes), 0.0, 1.0);
    }
    if (status.converting.empty()) return view;  // between two jobs: the last label stays
    view.label =
        BatchLabelText(status.reached, status.count,
                       SecondsLeft(status.totalBytes, status.bytesDone, status.elapsedSeconds));
    return view;
}

std::optional<RunSummary> ConversionEngine::ShownSummary() const {
    // A run in progress has no final summary yet, even though Start has already set the flag.
    if (!summaryValid_ || RunActive()) return std::nullopt;
    return run_.Summary();
}

std::string ConversionEngine::SummaryLabel() const {
    const std::optional<RunSummary> summary = ShownSummary();
    return summary ? SummaryText(*summary) : std::string();
}

std::string ConversionEngine::MakeOutputFileName(const std::string& source) const {
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function.
    return quillon::MakeOutputFileName(source, FolderName(), choices_.direction, kNativePathStyle,
                                       NameTaken);
}

std::vector<ConversionEngine::PlannedJob> ConversionEngine::Plan(const std::string& folder) {
    const std::string encoder = LocateEncoder() ? encoderPath_ : kEncoderFileName;
    std::vector<PlannedJob> plan;
    plan.reserve(Videos().Rows().size());
    for (int row = 0; row < Videos().Count(); ++row) {
        PlannedJob job;
        job.row = row;
        job.source = Videos().Row(row).source;
        const OutputChoice output =
            ChooseOutputName(job.source, ConversionRun::OutputFolderOf(Videos().Row(row), folder),
                             choices_.direction, kNativePathStyle, NameTaken);
        if (!SkippedAsConverted(choices_.onExists, output)) job.output = output.name;
        if (!job.output.empty()) {
            const EncoderCommand command = BuildEncoderCommand(
                encoder, job.source, job.output, choices_.direction, choices_.aspect,
                choices_.quality, ThreadsPerJob(choices_.simultaneous, UsableProcessors()));
            job.commandLine = command.commandLine;
            job.arguments = command.arguments;
        }
        plan.push_back(std::move(job));
    }
    return plan;
}

}  // namespace quillon
