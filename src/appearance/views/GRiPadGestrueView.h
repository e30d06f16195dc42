#pragma once

#include "platform/ui/views/View.h"

// May be told that a touch on the backdrop asks to dismiss the picture.
class GestrueViewDelegate {
public:
    virtual ~GestrueViewDelegate() = default;
    virtual void gestrueWebviewDismissed() {}
};

// The reader's backdrop behind a zoomed picture. It takes every touch; only while touchable does
// a touch tell the delegate.
class GRiPadGestrueView : public ui::View {
    Q_OBJECT
public:
    using ui::View::View;

    GestrueViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(GestrueViewDelegate *delegate) { m_delegate = delegate; }
    bool isTouchable() const { return m_isTouchable; }
    void setIsTouchable(bool touchable) { m_isTouchable = touchable; }

    void touchesBegan(const QPointF &point) override;

private:
    GestrueViewDelegate *m_delegate = nullptr;
    bool m_isTouchable = false;
};
