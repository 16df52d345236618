#pragma once

// What the window's own files share and nobody else needs.

#include <QLoggingCategory>

namespace quillon {

// The run's log: why a job failed or was stopped, what was cleaned up.
Q_DECLARE_LOGGING_CATEGORY(lcRun)

}  // namespace quillon
