#pragma once

#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/View.h"

#include <QObject>
#include <QPointer>

namespace ui {

// What a screen shows in the navigation bar while it is on top: a title (or a view in its place)
// and the items at the left and right. It owns the title view, and the items that have no owner of
// their own: a screen that swaps its items keeps them by owning them.
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr) : QObject(parent) {}
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    View *titleView() const { return m_titleView; }
    void setTitleView(View *view);
    BarButtonItem *leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(BarButtonItem *item);
    BarButtonItem *rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(BarButtonItem *item);
    // Stands for this item in the back button of the item above it.
    BarButtonItem *backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(BarButtonItem *item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

signals:
    void changed();

private:
    QString m_title;
    QPointer<View> m_titleView;
    QPointer<BarButtonItem> m_left;
    QPointer<BarButtonItem> m_right;
    QPointer<BarButtonItem> m_back;
    bool m_hidesBackButton = false;
};

} // namespace ui
