#include "reading/list/GRiPadItemListViewController.h"

#include "appearance/theme/GRThemeManager.h"
#include "appearance/views/GRiPadItemListTableBGShadowView.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/Label.h"
#include "reader/model/GRTag.h"

void GRiPadItemListViewController::setAnTag(GRTag *tag)
{
    m_tag = tag;
    showTitle();
}

int GRiPadItemListViewController::tagStatus() const
{
    return m_tag ? m_tag->status() : GRTag::Idle;
}

QVariantMap GRiPadItemListViewController::positionID() const
{
    return {{QStringLiteral("id"), m_tag ? m_tag->id() : QString()},
            {QStringLiteral("offsetX"), 0.0f},
            {QStringLiteral("offsetY"), 0.0f}};
}

void GRiPadItemListViewController::loadView()
{
    auto *view = new GRiPadItemListTableBGShadowView(QRectF(0, 0, 320, 748));
    m_titleLabel = new ui::Label(QRectF(20, 20, 280, 30));
    m_titleLabel->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    m_titleLabel->setFont(ui::Font::boldSystemFont(17));
    m_titleLabel->setTextColor(GRThemeManager::sharedInstance().itemlistCellTitleColor());
    view->addSubview(m_titleLabel);
    setView(view);
    showTitle();
}

void GRiPadItemListViewController::showTitle()
{
    if (m_titleLabel)
        m_titleLabel->setText(m_tag ? m_tag->title() : QString());
}
