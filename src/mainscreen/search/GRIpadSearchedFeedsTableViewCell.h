#pragma once

#include "appearance/cells/GRCustomerTableViewCell.h"
#include "appearance/cells/OWTableViewCellView.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"

#include <QPointer>

class GRFeed;

// One result of the feed search: the feed's icon, title, snippet and address on the row colour of
// its parity, and at the left its state: an add button while the account lacks the feed, a spinner
// while it is being subscribed, and the "added" mark once the account holds it (the row then
// offers its info screen through the detail button).
class GRIpadSearchedFeedsTableViewCell : public GRCustomerTableViewCell, public foundation::KeyValueObserver {
    Q_OBJECT
public:
    static inline const QString CellIdentifier = QStringLiteral("dataCell");
    static constexpr qreal kTextLeft = 50;
    static constexpr qreal kTextWidth = 455;
    // A title takes two lines at most.
    static constexpr int kMaximumTitleLines = 2;

    GRIpadSearchedFeedsTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier);
    ~GRIpadSearchedFeedsTableViewCell() override;

    static qreal heightForTitle(const QString &title);
    static qreal heightForContentWithLineNumber(int lines) { return lines * 15.0; }
    static qreal heightForLink() { return 10; }
    static qreal cellHeightWithTitle(const QString &title);
    // Room in front of the first line for the icon; null stays null.
    static QString titleForDisplay(const QString &title);
    static QFont titleFont();
    static QFont contentFont();
    static QFont linkFont();

    GRFeed *feed() const { return m_feed; }
    void setFeed(GRFeed *feed);
    int row() const { return m_row; }
    void setRow(int row);
    ui::Button *button() const { return m_button; }
    ui::ImageView *imgView() const { return m_imgView; }
    ui::ActivityIndicatorView *indicatorView() const { return m_indicatorView; }

    void subscribe();
    void showFrontView();
    void hideFrontView();
    void showIndicatorView();
    void hideIndicatorView();

    QColor titleColor() const;
    QColor titleShadowColor() const;
    QSizeF titleShadowSize() const;
    QColor contentColor() const;
    QColor urlColor() const;
    QColor bgColor() const;

    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;

protected:
    void drawContentView(QPainter &painter, const QRectF &rect) override;
    void layoutSubviews() override;

private:
    bool isLit() const { return isHighlighted() || isSelected(); }
    // The add button or the mark, and the spinner, in the middle of the state column.
    void placeStateViews();
    int snippetLines() const;

    GRFeed *m_feed = nullptr;
    int m_row = 0;
    QPointer<ui::Button> m_button;
    QPointer<ui::ImageView> m_imgView;
    QPointer<ui::ActivityIndicatorView> m_indicatorView;
    foundation::KeyValueObservation m_statusObservation;
    foundation::KeyValueObservation m_iconObservation;
};
