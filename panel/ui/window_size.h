// Sizes the resize handlers compute: a window made smaller than its controls gives them no
// room rather than a negative width.
#pragma once

namespace panel::ui {

/// i when not negative, else 0 (resize handlers clamp widths and heights with it).
constexpr int NonNegative(int i) { return i >= 0 ? i : 0; }

}  // namespace panel::ui
