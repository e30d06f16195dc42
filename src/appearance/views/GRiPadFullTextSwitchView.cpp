/*
 * Builds a panel from a border image with an arrow, a multi-line white localized description and
 * yes/no image buttons, using fixed offsets that depend on the arrow's direction. Each button's
 * touch-up calls selectYes or selectNo, and these pass kYesButton or kNoButton to the delegate.
 * With no delegate set, taps are ignored. The button positions come from the sizes of the images.
 */
#include "appearance/views/GRiPadFullTextSwitchView.h"

#include "platform/foundation/StringsTable.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

GRiPadFullTextSwitchView::GRiPadFullTextSwitchView(const QRectF &frame, bool isArrowUp) : ui::View(frame)
{
    const ui::Image yesNormal = ui::Image::named(QStringLiteral("full_text_selectyes_normal.png"));
    const ui::Image noNormal = ui::Image::named(QStringLiteral("full_text_selectno_normal.png"));
    const QSizeF yes = yesNormal.size();
    const QSizeF no = noNormal.size();
    const double width = frame.width();
    const double height = frame.height();

    auto *border = new ui::ImageView(ui::Image::named(isArrowUp ? QStringLiteral("full_text_select_border_img_up.png")
                                                                : QStringLiteral("full_text_select_border_img_down.png")));
    addSubview(border);

    // The arrow takes room at the top or at the bottom.
    const double textTop = isArrowUp ? 45 : 10;
    // For example, a frame 200 high and a yes image 40 high give buttonTop 133 with the arrow up
    // and 100 with it down.
    const double buttonTop = isArrowUp ? height - yes.height() - 27 : height - yes.height() - 60;

    // The text box is inset 30 points on each side and is 100 high; setting the number of lines to
    // 0 lets the text wrap to as many lines as that box holds.
    m_textLabel = new ui::Label(QRectF(30, textTop, width - 60, 100));
    m_textLabel->setText(foundation::localizedString(QStringLiteral("fulltext_description")));
    m_textLabel->setFont(ui::Font::boldSystemFont(17));
    m_textLabel->setNumberOfLines(0);
    m_textLabel->setTextColor(Qt::white);
    m_textLabel->setShadowColor(QColor::fromRgbF(0.141f, 0.149f, 0.173f, 1));
    m_textLabel->setShadowOffset(QSizeF(0, 1));
    m_textLabel->setBackgroundColor(Qt::transparent);
    m_textLabel->setTextAlignment(Qt::AlignLeft);
    addSubview(m_textLabel);

    m_yesButton = new ui::Button(QRectF(33, buttonTop, yes.width(), yes.height()));
    m_yesButton->setImage(yesNormal);
    m_yesButton->setImage(ui::Image::named(QStringLiteral("full_text_selectyes_highlighted.png")),
                          ui::ControlStateFlag::Highlighted);
    m_yesButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { selectYes(); });
    addSubview(m_yesButton);

    // The no button starts 110 points past the yes button's right edge and shares its top, so the
    // two are aligned by their tops if their heights differ.
    m_noButton = new ui::Button(QRectF(33 + yes.width() + 110, buttonTop, no.width(), no.height()));
    m_noButton->setImage(noNormal);
    m_noButton->setImage(ui::Image::named(QStringLiteral("full_text_selectno_highlighted.png")),
                         ui::ControlStateFlag::Highlighted);
    m_noButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { selectNo(); });
    addSubview(m_noButton);
}

void GRiPadFullTextSwitchView::selectYes()
{
    // Without a delegate the button press has no effect.
    if (m_delegate)
        m_delegate->didSelectButton(kYesButton);
}

void GRiPadFullTextSwitchView::selectNo()
{
    if (m_delegate)
        m_delegate->didSelectButton(kNoButton);
}
