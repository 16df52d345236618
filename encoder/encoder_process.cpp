// The encoder process on every platform: what is kept of a job and when the
// pipe is read. The platform bodies only start, poll, kill, read and close.

#include "encoder_process.h"

#include <cstring>

#include "process_platform.h"

namespace quillon {

namespace {

// Appends the text of one read from the pipe: its bytes up to the first NUL
// (a NUL ends the text of that read; later reads count again).
void AppendPipeRead(std::string& text, const char* bytes, std::size_t size) {
    const void* nul = std::memchr(bytes, '\0', size);
    text.append(bytes, nul != nullptr
                           ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes)
                           : size);
}

}  // namespace

struct EncoderProcess::Impl {
    bool started = false;
    bool ended = false;
    std::optional<ExitStatus> status;  // kept after the release, until the next launch
    std::string launchError;           // why the last launch failed; empty when it did not
    detail::ChildPtr child;            // null before the first launch and after a release

    void Settle(const detail::ChildEnd& end) {
        ended = true;
        status = end.status;
    }

    bool HasEnded() {
        if (!started) return false;
        if (ended) return true;
        if (!child) {
            // Released without a confirmed end: nothing is left to ask, which
            // counts like a failed query.
            ended = true;
            return true;
        }
        if (const auto end = detail::PollEnd(*child)) Settle(*end);
        return ended;
    }

    void Terminate() {
        if (!started || ended || !child) return;
        if (const auto end = detail::KillAndWait(*child)) Settle(*end);
    }

    void Release() {
        Terminate();
        child.reset();
    }
};

EncoderProcess::EncoderProcess() : impl_(std::make_unique<Impl>()) {}

EncoderProcess::~EncoderProcess() {
    impl_->Release();
}

bool EncoderProcess::Launch(const std::vector<std::string>& arguments,
                            const std::string& commandLine) {
    impl_->Release();
    impl_->started = false;
    impl_->ended = false;
    impl_->status.reset();
    impl_->launchError.clear();

    if (arguments.empty() || arguments.front().empty()) {
        impl_->launchError = "no program to run";
        return false;
    }
    impl_->child = detail::SpawnChild(arguments, commandLine, impl_->launchError);
    impl_->started = impl_->child != nullptr;
    if (impl_->started) {
        impl_->launchError.clear();
    } else if (impl_->launchError.empty()) {
        impl_->launchError = "the program could not be started";
    }
    return impl_->started;
}

const std::string& EncoderProcess::LaunchError() const {
    return impl_->launchError;
}

std::string EncoderProcess::ReadPipeText() {
    std::string text;
    if (!impl_->child) return text;

    char buffer[ReadBuffer];
    // A read is only ever issued for bytes already waiting: with the encoder
    // still holding its end open, any other read would wait for it. An
    // encoder that writes as fast as we read would keep this loop going for
    // ever; the reads of one call stop at MaxReadPerCall, and the caller
    // comes back for the rest.
    // The bytes counted waiting are read before the pipe is asked again: a
    // question per read would contend with a writer that fills the pipe as
    // fast as it empties.
    std::size_t waiting = detail::BytesWaiting(*impl_->child);
    while (waiting > 0 && text.size() < MaxReadPerCall) {
        const std::size_t got = detail::ReadOutput(*impl_->child, buffer, ReadBuffer);
        if (got == 0) break;
        AppendPipeRead(text, buffer, got);
        waiting = got < waiting ? waiting - got : 0;
        // Only a full read can have left bytes of the same batch behind.
        if (waiting == 0 && got == ReadBuffer) waiting = detail::BytesWaiting(*impl_->child);
    }
    return text;
}

bool EncoderProcess::HasEnded() {
    return impl_->HasEnded();
}

void EncoderProcess::Terminate() {
    impl_->Terminate();
}

bool EncoderProcess::Started() const {
    return impl_->started;
}

std::optional<ExitStatus> EncoderProcess::Status() const {
    return impl_->status;
}

std::intptr_t EncoderProcess::ExitHandle() const {
    return impl_->child ? detail::ExitHandle(*impl_->child) : -1;
}

void EncoderProcess::Release() {
    impl_->Release();
}

}  // namespace quillon
