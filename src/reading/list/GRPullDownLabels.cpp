/*
 * Builds and recolours the labels of the pull-down views. make sets the fixed look and then calls
 * applyTheme, so the colours come from one place, and calling applyTheme again recolours a label
 * that already exists.
 */
#include "reading/list/GRPullDownLabels.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/views/Label.h"

namespace GRPullDownLabels {

ui::Label *make(const QRectF &frame, const QFont &font)
{
    auto *label = new ui::Label(frame);
    label->setFont(font);
    label->setBackgroundColor(Qt::transparent);
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setShadowOffset(QSizeF(0, 1));
    applyTheme(label);
    return label;
}

void applyTheme(ui::Label *label)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    label->setTextColor(theme.pulldownTextColor());
    label->setShadowColor(theme.pulldownTextShadowColor());
}

} // namespace GRPullDownLabels
