#pragma once

namespace ui {

// Timing curves of animations; each maps elapsed time (0..1) to progress (0..1).
enum class Curve { Linear, EaseIn, EaseOut, EaseInOut, Default };

double evaluateCurve(Curve curve, double t);

} // namespace ui
