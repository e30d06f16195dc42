#pragma once

#include "platform/foundation/Timer.h"
#include "reading/reader/GRPageView.h"
#include "reading/reader/GRWebPage.h"

#include <QBrush>
#include <QPointer>
#include <QString>

// One page of the pager made ahead of need. The first turn that needs a page the pool cannot give
// would otherwise build a web view, start the engine's page for it and draw its first frames
// inside the turn's last frame. The spare is made once the page on show has loaded and nothing
// moves, only while the pager's pages and the spare together stay within the pages the pager may
// hold; it waits beneath the pager, which covers it, so its first frames are drawn off the
// user's sight, and goes to the pager the next time the pool is empty.
class GRReaderSparePage {
public:
    static constexpr std::chrono::milliseconds kQuietCheckInterval{100};

    explicit GRReaderSparePage(QString identifier) : m_identifier(std::move(identifier)) {}
    ~GRReaderSparePage();
    GRReaderSparePage(const GRReaderSparePage &) = delete;
    GRReaderSparePage &operator=(const GRReaderSparePage &) = delete;

    // Makes the spare for the pager at its next quiet moment, unless the pager needs none.
    void prepareFor(GRPageView *pager, const QBrush &background);
    // The spare, now the caller's; null when there is none.
    GRWebPage *take();
    GRWebPage *page() const { return m_page; }
    void setBackground(const QBrush &background);
    // Drops the spare, and any wait for one (the pager goes, memory runs short).
    void drop();

private:
    enum class Moment { Wait, Make, Never };
    Moment moment() const;
    void checkMoment();
    void make();

    const QString m_identifier;
    QPointer<GRPageView> m_pager;
    QPointer<GRWebPage> m_page;
    QBrush m_background;
    foundation::Timer m_quietCheck;
};
