#pragma once

// The user's choices for a run, as the window shows them.

namespace quillon {

enum class ConvertDirection { AviToWmv, WmvToAvi };

enum class AspectChoice { NoChange, Ratio4x3, Ratio16x10, Ratio16x9 };

}  // namespace quillon
