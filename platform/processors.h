#pragma once

// How many processors this program may run on: those its affinity allows
// (taskset, a container's CPU set, a job object), which is what the encoder
// itself counts when it picks its own threads. At least 1.

namespace quillon {

int UsableProcessors();

}  // namespace quillon
