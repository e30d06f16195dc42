#include "reading/list/GRItemListTexts.h"

#include "core/GRConfiguration.h"
#include "platform/foundation/StringsTable.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRiPadLoadMoreTableViewCell.h"

namespace GRItemListTexts {

namespace {

QString text(const char *key)
{
    return foundation::localizedString(QString::fromUtf8(key));
}

QString moreThan(qsizetype count)
{
    return text("more than %d items").replace(QStringLiteral("%d"), QString::number(count));
}

QString countLine(const GRTag *tag, qsizetype count)
{
    const QString items = count > 1 ? text("items") : text("item");
    const QString total = QStringLiteral("%1 %2 %3").arg(count).arg(items, text("total"));
    if (tag && tag->isInsusceptible())
        return total;
    return QStringLiteral("%1, %2 %3").arg(total).arg(tag ? tag->unreadCount() : 0).arg(text("unread"));
}

} // namespace

std::optional<StatusRow> statusRow(const GRTag *tag, qsizetype itemCount)
{
    using Cell = GRiPadLoadMoreTableViewCell;
    const int status = tag ? tag->status() : GRTag::Idle;
    if (status == GRTag::RefreshLoadMore) {
        if (itemCount == 0)
            return StatusRow{Cell::Status, text("Loading items"), {}, true};
        return StatusRow{Cell::Status, text("Loading More Items"), moreThan(itemCount), true};
    }
    if (status == GRTag::RefreshNewest && itemCount == 0)
        return StatusRow{Cell::Status, text("Loading items"), {}, true};
    if (status != GRTag::Idle)
        return std::nullopt;
    if (itemCount == 0)
        return StatusRow{Cell::EmptyList, noItemsText(tag), {}, false};
    if (tag && tag->canBeLoadMore())
        return StatusRow{Cell::LoadMore, text("Load More Items"), moreThan(itemCount), false};
    return StatusRow{Cell::Status, text("No More Items"), countLine(tag, itemCount), false};
}

QString noItemsText(const GRTag *tag)
{
    if (!tag)
        return {};
    QString format;
    if (tag->type() == GRTag::StateType)
        format = text("Your \"%@\" has no items.");
    else if (tag->type() == GRTag::FriendType)
        format = tag->showType() == 1 ? text("You have read all of the items shared by %@") : text("No items shared by %@");
    else if (tag->isMemoryObject())
        return text("No preview items");
    else if (GRConfiguration::sharedInstance()->showNewItems())
        format = text("\"%@\" has no unread items.");
    else
        format = text("You have no \"%@\" items.");
    return format.replace(QStringLiteral("%@"), tag->title());
}

std::optional<QString> statusStripText(int status)
{
    if (status == GRTag::Idle)
        return QString();
    if ((status & 7) == 0)
        return std::nullopt;
    if (status == GRTag::RefreshNewer)
        return foundation::localizedString(QStringLiteral("status_check"), QStringLiteral("Checking for items..."));
    if (status == GRTag::RefreshLoadMore)
        return foundation::localizedString(QStringLiteral("Loading More Items"), QStringLiteral("Loading more items..."));
    return foundation::localizedString(QStringLiteral("Synchronizing"), QStringLiteral("Synchronizing ..."));
}

} // namespace GRItemListTexts
