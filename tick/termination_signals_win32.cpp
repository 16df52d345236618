// On Windows the end of the session arrives as a window message, which Qt
// turns into the session manager's requests; there is nothing to install.

#include "termination_signals.h"

namespace quillon {

struct TerminationSignals::Platform {};

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent), platform_(std::make_unique<Platform>()) {}

TerminationSignals::~TerminationSignals() = default;

}  // namespace quillon
