#include "encoder_process.h"

// Placeholder body; the real one is being written.
namespace quillon {

struct EncoderProcess::Impl {};

EncoderProcess::EncoderProcess() : impl_(std::make_unique<Impl>()) {}
EncoderProcess::~EncoderProcess() = default;
bool EncoderProcess::Launch(const std::vector<std::string>&, const std::string&) { return false; }
std::string EncoderProcess::ReadPipeText() { return std::string(); }
bool EncoderProcess::HasEnded() { return false; }
void EncoderProcess::Terminate() {}
bool EncoderProcess::Started() const { return false; }
std::optional<ExitStatus> EncoderProcess::Status() const { return std::nullopt; }
std::intptr_t EncoderProcess::ExitHandle() const { return -1; }
void EncoderProcess::Release() {}

}  // namespace quillon
