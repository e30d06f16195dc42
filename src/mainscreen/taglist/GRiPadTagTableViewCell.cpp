/*
 * Keeps a table cell's state in step with one content view that fills the cell's content area. The
 * constructor adds the content view, and setFrame sizes it. Each state setter forwards its flag to
 * the content and asks it to redraw. Reuse and destruction clear the content's tag.
 */
#include "mainscreen/taglist/GRiPadTagTableViewCell.h"

#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"

GRiPadTagTableViewCell::GRiPadTagTableViewCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier),
      m_content(new GRiPadTableViewCellContent)
{
    setAccessoryType(ui::TableViewCellAccessoryType::None);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_content->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_content);
}

GRiPadTagTableViewCell::~GRiPadTagTableViewCell()
{
    // m_content is a QPointer, so it reads null once the content view has been destroyed; the tag
    // is cleared only while the view still exists.
    if (m_content)
        m_content->setATag(nullptr);
}

void GRiPadTagTableViewCell::setNeedShowSeparate(bool show)
{
    if (show == m_content->needShowSeparate())
        return;
    m_content->setNeedShowSeparate(show);
    m_content->setNeedsDisplay();
}

void GRiPadTagTableViewCell::setFrame(const QRectF &frame)
{
    ui::TableViewCell::setFrame(frame);
    // The content frame is in the cell's own coordinates, so it starts at the origin with the
    // cell's size, not at the cell's position.
    m_content->setFrame(QRectF(QPointF(), frame.size()));
}

void GRiPadTagTableViewCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    m_content->setATag(nullptr);
}

void GRiPadTagTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    GRTag *tag = aTag();
    GRAccount *account = GRAccount::currentAccount();
    // Highlighting is refused for the account's home state row. While editing, it is also refused
    // for any row that is neither LabelType nor SubscriptionType, including a cell with no tag.
    const bool folderOrFeed = tag && (tag->type() == GRTag::LabelType || tag->type() == GRTag::SubscriptionType);
    if ((isEditing() && !folderOrFeed) || (tag && account && tag == account->stateHome()))
        return;
    ui::TableViewCell::setHighlighted(highlighted, animated);
    m_content->setHighlighted(highlighted);
    m_content->setNeedsDisplay();
}

void GRiPadTagTableViewCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    m_content->setSelected(selected);
    m_content->setNeedsDisplay();
}

void GRiPadTagTableViewCell::setEditing(bool editing, bool animated)
{
    ui::TableViewCell::setEditing(editing, animated);
    m_content->setEditing(editing);
    m_content->setNeedsDisplay();
}
