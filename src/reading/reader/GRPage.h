#pragma once

#include "platform/ui/views/View.h"

#include <QPointer>
#include <climits>

class GRPageView;

// A page of a page view, pooled by its identifier when it leaves the page view's window.
class GRPage : public ui::View {
    Q_OBJECT
public:
    static constexpr int NotPlaced = INT_MAX;

    explicit GRPage(const QString &identifier);

    QString identifier() const { return m_identifier; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    GRPageView *pageView() const { return m_pageView; }
    void setPageView(GRPageView *pageView) { m_pageView = pageView; }

    // The current page of the page view changed.
    virtual void pageChanged() {}
    virtual void receiveMemoryWarning() {}
    // The page goes into the pool.
    virtual void prepareForReuse();

private:
    QString m_identifier;
    int m_index = NotPlaced;
    QPointer<GRPageView> m_pageView;
};
