#pragma once

#include "platform/system/InterfaceOrientation.h"

#include <QDate>
#include <QHash>
#include <QPointer>

class GRItemDaySections;
class GRiPadItemListHeaderSection;

namespace ui {
class TableView;
class View;
} // namespace ui

// The header views of the item list's days, one per day while the day is listed, and which of them
// is drawn in the top style: the one whose day lies under the top of the list. The shadow strip
// under the menu bar shows once the list is scrolled past its days' headers and hides while a
// header meets the top.
class GRItemListDayHeaders {
public:
    static constexpr double kShadowFadeDuration = 0.2;

    explicit GRItemListDayHeaders(const GRItemDaySections &sections);
    ~GRItemListDayHeaders();
    GRItemListDayHeaders(const GRItemListDayHeaders &) = delete;
    GRItemListDayHeaders &operator=(const GRItemListDayHeaders &) = delete;

    void setShadowView(ui::View *shadow) { m_shadow = shadow; }
    void setInterfaceOrientation(sys::InterfaceOrientation orientation);

    // The header of a day section, made on first use and told whether it is the top one.
    GRiPadItemListHeaderSection *headerForSection(int section);
    // The header already made for a day section, or null.
    GRiPadItemListHeaderSection *existingHeader(int section) const;
    // Headers of days no longer listed go; `all` drops every one.
    void dropUnlisted();
    void dropAll();

    int topSection() const { return m_topSection; }
    void redisplaySection(int section);
    // After every scroll: which header is on top, and whether the shadow strip shows.
    void dealShadowDisplayAtScrollOffset(ui::TableView *table, qreal y, bool backAnimation);
    void animationShadowImage(bool hide);

private:
    QDate dateOfSection(int section) const;

    const GRItemDaySections &m_sections;
    QHash<QDate, QPointer<GRiPadItemListHeaderSection>> m_headers;
    QPointer<ui::View> m_shadow;
    sys::InterfaceOrientation m_orientation = sys::InterfaceOrientation::LandscapeLeft;
    int m_topSection = 0;
};
