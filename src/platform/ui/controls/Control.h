#pragma once

#include "platform/ui/views/View.h"

#include <QFlags>
#include <QPointer>
#include <functional>
#include <vector>

namespace ui {

enum class ControlStateFlag { Normal = 0, Highlighted = 1 << 0, Disabled = 1 << 1, Selected = 1 << 2 };
Q_DECLARE_FLAGS(ControlState, ControlStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlState)

enum class ControlEvent { TouchDown, TouchUpInside, TouchUpOutside, TouchCancel, ValueChanged };

// A view that turns touches into actions: highlighted while a touch is down on it, enabled and
// selected flags, and targets per event (a release inside sends TouchUpInside).
class Control : public View
{
    Q_OBJECT
public:
    using Action = std::function<void(Control *)>;

    explicit Control(const QRectF &frame = QRectF());

    // Calls the action while `receiver` lives.
    void addTarget(ControlEvent event, QObject *receiver, Action action);
    void removeAllTargets() { m_targets.clear(); }
    void sendActions(ControlEvent event);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    ControlState state() const;

    void touchesBegan(const QPointF &point) override;
    void touchesMoved(const QPointF &point) override;
    void touchesEnded(const QPointF &point) override;
    void touchesCancelled() override;

private:
    bool isNear(const QPointF &point) const;

    struct Target
    {
        ControlEvent event;
        QPointer<QObject> receiver;
        Action action;
    };
    std::vector<Target> m_targets;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_tracking = false;
};

} // namespace ui
