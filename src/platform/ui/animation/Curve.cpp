/*
 * Maps each Curve value to a QEasingCurve, built once on first use as a cubic Bézier from (0,0) to
 * (1,1). The input is clamped to 0..1, and the end points are returned exactly.
 */
#include "platform/ui/animation/Curve.h"

#include <QEasingCurve>
#include <QPointF>
#include <algorithm>

namespace ui {

namespace {

QEasingCurve bezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment begins at (0,0); the two control points shape it, and it ends at (1,1).
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

const QEasingCurve &curveFor(Curve curve)
{
    static const QEasingCurve linear(QEasingCurve::Linear);
    static const QEasingCurve easeIn = bezier(0.42, 0, 1, 1);
    static const QEasingCurve easeOut = bezier(0, 0, 0.58, 1);
    static const QEasingCurve easeInOut = bezier(0.42, 0, 0.58, 1);
    static const QEasingCurve standard = bezier(0.25, 0.1, 0.25, 1);
    switch (curve) {
    case Curve::Linear: return linear;
    case Curve::EaseIn: return easeIn;
    case Curve::EaseOut: return easeOut;
    case Curve::EaseInOut: return easeInOut;
    case Curve::Default: return standard;
    }
    // Reached only for a value outside the declared enumerators.
    return linear;
}

} // namespace

double evaluateCurve(Curve curve, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // The ends are returned as given, so progress is exactly 0 or 1 at the edges whatever the
    // curve.
    if (t <= 0.0 || t >= 1.0)
        return t;
    return curveFor(curve).valueForProgress(t);
}

} // namespace ui
