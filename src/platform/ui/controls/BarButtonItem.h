#pragma once

#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/View.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace ui {

enum class BarButtonSystemItem { None, Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace };
// The platform's numbers: a done item is the emphasised one of a bar.
enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

// An item of a navigation bar or toolbar: a title, a picture, a view of its own, or a spacer.
class BarButtonItem : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(BarButtonItem *)>;

    explicit BarButtonItem(const QString &title = {}, Action action = {});
    explicit BarButtonItem(BarButtonSystemItem systemItem, Action action = {});
    // Takes the view over; it is deleted with the item.
    explicit BarButtonItem(View *customView);
    ~BarButtonItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    Image image() const { return m_image; }
    void setImage(const Image &image) { m_image = image; }
    View *customView() const { return m_customView; }
    BarButtonSystemItem systemItem() const { return m_systemItem; }
    qreal width() const { return m_width; }
    void setWidth(qreal width) { m_width = width; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    BarButtonItemStyle style() const { return m_style; }
    void setStyle(BarButtonItemStyle style);

    void setAction(Action action) { m_action = std::move(action); }
    void trigger();

signals:
    // The title, style or enabled state changed: the bar showing the item redraws its button.
    void changed();

private:
    QString m_title;
    Image m_image;
    QPointer<View> m_customView;
    BarButtonSystemItem m_systemItem = BarButtonSystemItem::None;
    qreal m_width = 0;
    bool m_enabled = true;
    BarButtonItemStyle m_style = BarButtonItemStyle::Bordered;
    Action m_action;
};

} // namespace ui
