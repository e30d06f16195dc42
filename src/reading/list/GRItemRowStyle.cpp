#include "reading/list/GRItemRowStyle.h"

#include "appearance/theme/GRThemeManager.h"

namespace {

// One text part's four accessors in each state.
#define GR_ITEM_ROW_TEXT_STYLE(Part)                                                                              \
    ui::TextStyle Part##Style(const GRThemeManager &theme, int state)                                             \
    {                                                                                                             \
        ui::TextStyle style;                                                                                      \
        switch (state) {                                                                                          \
        case 0:                                                                                                   \
            style.font = theme.itemlistCell##Part##SelectedFont();                                                \
            style.color = theme.itemlistCell##Part##SelectedColor();                                              \
            style.shadowColor = theme.itemlistCell##Part##SelectedShadowColor();                                  \
            style.shadowOffset = theme.itemlistCell##Part##SelectedShadowSize();                                  \
            break;                                                                                                \
        case 1:                                                                                                   \
            style.font = theme.itemlistCell##Part##Font();                                                        \
            style.color = theme.itemlistCell##Part##Color();                                                      \
            style.shadowColor = theme.itemlistCell##Part##ShadowColor();                                          \
            style.shadowOffset = theme.itemlistCell##Part##ShadowSize();                                          \
            break;                                                                                                \
        default:                                                                                                  \
            style.font = theme.itemlistCell##Part##UnreadFont();                                                  \
            style.color = theme.itemlistCell##Part##UnreadColor();                                                \
            style.shadowColor = theme.itemlistCell##Part##UnreadShadowColor();                                    \
            style.shadowOffset = theme.itemlistCell##Part##UnreadShadowSize();                                    \
            break;                                                                                                \
        }                                                                                                         \
        style.alignment = Qt::AlignLeft | Qt::AlignTop;                                                           \
        return style;                                                                                             \
    }

GR_ITEM_ROW_TEXT_STYLE(Title)
GR_ITEM_ROW_TEXT_STYLE(Summary)
GR_ITEM_ROW_TEXT_STYLE(Source)

#undef GR_ITEM_ROW_TEXT_STYLE

} // namespace

GRItemRowStyle::State GRItemRowStyle::state() const
{
    if (m_marked)
        return State::Marked;
    return m_flags.read ? State::Read : State::Unread;
}

ui::TextStyle GRItemRowStyle::title() const
{
    return TitleStyle(GRThemeManager::sharedInstance(), int(state()));
}

ui::TextStyle GRItemRowStyle::summary() const
{
    return SummaryStyle(GRThemeManager::sharedInstance(), int(state()));
}

ui::TextStyle GRItemRowStyle::source() const
{
    return SourceStyle(GRThemeManager::sharedInstance(), int(state()));
}

ui::Image GRItemRowStyle::bgImage() const
{
    return m_marked ? GRThemeManager::sharedInstance().itemlistCellSelectImage().stretchable(0, 0) : ui::Image();
}

ui::Image GRItemRowStyle::unreadIcon() const
{
    if (m_flags.read && !m_flags.keptUnread)
        return {};
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    return m_marked ? theme.itemlistCellUnreadSelectImage() : theme.itemlistCellUnreadNormalImage();
}

ui::Image GRItemRowStyle::serviceIcon() const
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    if (m_flags.starred)
        return m_marked ? theme.itemlistCellStarSelectImage() : theme.itemlistCellStarNormalImage();
    if (m_flags.liked)
        return m_marked ? theme.itemlistCellLikeSelectImage() : theme.itemlistCellLikeNormalImage();
    if (m_flags.shared)
        return m_marked ? theme.itemlistCellShareSelectImage() : theme.itemlistCellShareNormalImage();
    return {};
}
