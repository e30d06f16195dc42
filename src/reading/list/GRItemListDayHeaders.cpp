/*
 * Keeps one header view per listed day, keyed by the day's date rather than its section, so a
 * header survives sections shifting when days come or go. headerForSection makes headers lazily
 * and refreshes their orientation and top flag; dropUnlisted has to follow changes to the day
 * sections to delete headers of days that went. On each scroll, dealShadowDisplayAtScrollOffset
 * moves the top flag through redisplaySection and fades the shadow view through
 * animationShadowImage.
 */
#include "reading/list/GRItemListDayHeaders.h"

#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/tables/TableView.h"
#include "reading/list/GRItemDaySections.h"
#include "reading/list/GRiPadItemListHeaderSection.h"

#include <QLocale>
#include <cmath>

namespace {

QString dateString(const QDate &date)
{
    // Weekday, month name, day and year, named in the default locale's language.
    return QLocale().toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
}

} // namespace

GRItemListDayHeaders::GRItemListDayHeaders(const GRItemDaySections &sections) : m_sections(sections) {}

GRItemListDayHeaders::~GRItemListDayHeaders()
{
    dropAll();
}

QDate GRItemListDayHeaders::dateOfSection(int section) const
{
    const auto &days = m_sections.days();
    // Out of range gives an invalid date, which headerForSection and existingHeader treat as no
    // header.
    return section >= 0 && section < days.size() ? days[section].date : QDate();
}

void GRItemListDayHeaders::setInterfaceOrientation(sys::InterfaceOrientation orientation)
{
    m_orientation = orientation;
    for (const QPointer<GRiPadItemListHeaderSection> &header : std::as_const(m_headers)) {
        if (header) {
            header->setInterfaceOrientation(orientation);
            header->setNeedsDisplay();
        }
    }
}

GRiPadItemListHeaderSection *GRItemListDayHeaders::headerForSection(int section)
{
    const QDate date = dateOfSection(section);
    if (!date.isValid())
        return nullptr;
    // operator[] adds an empty pointer for a new date; the QPointer also turns null if the view
    // was destroyed, so one is made again.
    QPointer<GRiPadItemListHeaderSection> &header = m_headers[date];
    if (!header) {
        header = new GRiPadItemListHeaderSection;
        header->setDateString(dateString(date));
    }
    header->setInterfaceOrientation(m_orientation);
    // Refreshed on every call, as m_topSection may have moved since the header was made.
    header->setIsTop(section == m_topSection);
    header->setNeedsDisplay();
    return header;
}

GRiPadItemListHeaderSection *GRItemListDayHeaders::existingHeader(int section) const
{
    // value() adds nothing; an unknown date gives null.
    return m_headers.value(dateOfSection(section));
}

void GRItemListDayHeaders::dropUnlisted()
{
    QSet<QDate> listed;
    for (const GRItemDaySections::Day &day : m_sections.days())
        listed.insert(day.date);
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        // deleteLater, since the view may still sit in the table.
        if (*it)
            (*it)->deleteLater();
        it = m_headers.erase(it);
    }
    // A top section past the remaining days falls back to the first.
    if (m_topSection >= m_sections.days().size())
        m_topSection = 0;
}

void GRItemListDayHeaders::dropAll()
{
    for (const QPointer<GRiPadItemListHeaderSection> &header : std::as_const(m_headers))
        if (header)
            header->deleteLater();
    m_headers.clear();
    m_topSection = 0;
}

void GRItemListDayHeaders::redisplaySection(int section)
{
    if (section == m_topSection)
        return;
    // Only sections between the old and new top can change their flag: a move from 1 to 4 visits 1
    // to 4, marking 4 top and clearing the rest.
    const int from = std::min(section, m_topSection), to = std::max(section, m_topSection);
    m_topSection = section;
    for (int i = std::max(from, 0); i <= to && i < m_sections.days().size(); ++i)
        if (GRiPadItemListHeaderSection *header = existingHeader(i))
            header->setIsTop(i == section);
}

void GRItemListDayHeaders::dealShadowDisplayAtScrollOffset(ui::TableView *table, qreal y, bool backAnimation)
{
    // Pulled above the top, or springing back, the shadow hides.
    if (y < 0 || backAnimation) {
        animationShadowImage(true);
        return;
    }
    const int days = int(m_sections.days().size());
    for (int i = 0; i < days; ++i) {
        const QRectF header = table->rectForHeaderInSection(i);
        const qreal d = std::abs(std::trunc(y - header.y()));
        bool below = true;
        bool near = false;
        if (i + 1 < days) {
            const QRectF next = table->rectForHeaderInSection(i + 1);
            below = y <= next.y();
            const qreal e = std::abs(std::trunc(y - next.y()));
            // The offset lies within one header height of the next header's top, on either side.
            near = e > 0 && e < next.height();
        }
        // Section i is on top while the offset is at or past its header and not past the next one.
        if (header.y() <= y && below)
            redisplaySection(i);
        // A header other than the top one meeting the offset hides the shadow and ends the scan.
        if ((d > 0 && d < header.height() && i != m_topSection) || (near && i + 1 != m_topSection)) {
            animationShadowImage(true);
            return;
        }
    }
    animationShadowImage(false);
}

void GRItemListDayHeaders::animationShadowImage(bool hide)
{
    if (!m_shadow)
        return;
    const qreal target = hide ? 0 : 1;
    // Nothing to animate when the alpha is already there.
    if (m_shadow->alpha() == target)
        return;
    QPointer<ui::View> shadow = m_shadow;
    ui::ViewAnimation::animate({kShadowFadeDuration, 0, ui::Curve::EaseInOut}, [&] { shadow->setAlpha(target); });
}
