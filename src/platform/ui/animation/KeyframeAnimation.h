#pragma once

#include "platform/ui/animation/Animation.h"

#include <QList>

namespace ui {

// Animates one key path through a list of values at given key times (fractions of the duration),
// each segment with its own timing curve.
class KeyframeAnimation : public Animation
{
public:
    static std::shared_ptr<KeyframeAnimation> create(const QString &keyPath, const QVariantList &values,
                                                     const QList<double> &keyTimes,
                                                     const QList<Curve> &segmentCurves = {});

    QString keyPath() const { return m_keyPath; }
    QVariantList values() const { return m_values; }
    QList<double> keyTimes() const { return m_keyTimes; }

    QStringList keyPaths() const override { return {m_keyPath}; }
    QVariant valueAt(const QString &keyPath, double t) const override;

private:
    QString m_keyPath;
    QVariantList m_values;
    QList<double> m_keyTimes;
    QList<Curve> m_curves;
};

} // namespace ui
