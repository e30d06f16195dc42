#pragma once

#include "appearance/cells/GRCustomerTableViewCell.h"
#include "appearance/cells/OWTableViewCellView.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "reading/list/GRItemRowLayout.h"

#include <QPointer>
#include <vector>

class GRItem;
class GRItemRowDelegate;

// The row of one item in the item list, drawn in one pass: selection background, separators,
// unread dot, title, summary, source line with the state icon, and the thumbnail. It follows its
// item and redraws when a flag or the thumbnail changes, asks the list for a thumbnail once the
// item's pictures are stored, and hands a touch on its left strip to the list.
class GRiPadItemTableViewCell : public GRCustomerTableViewCell, public foundation::KeyValueObserver {
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("ItemCellIdentifier");
    static inline const QString FetchThumbImageNotification =
        QStringLiteral("GRItemListViewControllerFetchThumbImageNotification");

    explicit GRiPadItemTableViewCell(const QString &reuseIdentifier = ReuseIdentifier);
    ~GRiPadItemTableViewCell() override;

    GRItem *item() const { return m_item; }
    void setItem(GRItem *item);
    GRItemRowDelegate *itemListVC() const { return m_itemListVC; }
    void setItemListVC(GRItemRowDelegate *list) { m_itemListVC = list; }

    // Where the parts of the row go now.
    GRItemRowLayout layout() const;

    void prepareForReuse() override;
    // A row out of the table lets go of its item, which may be freed with its store meanwhile.
    void didLeaveTable() override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;

    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;

protected:
    void drawContentView(QPainter &painter, const QRectF &rect) override;
    void boundsSizeChanged(const QSizeF &oldSize) override;

private:
    bool isMarked() const { return isSelected() || isHighlighted(); }
    // The thumbnail file of the item, empty when it has none.
    QString thumbnailPath() const;
    bool reservesThumbnail() const;
    void touchedStrip();
    void redraw();

    GRItem *m_item = nullptr;
    GRItemRowDelegate *m_itemListVC = nullptr;
    std::vector<foundation::KeyValueObservation> m_observations;
    QPointer<ui::View> m_strip;
};
