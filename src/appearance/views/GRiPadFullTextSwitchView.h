#pragma once

#include "platform/ui/views/View.h"

namespace ui {
class Button;
class Label;
} // namespace ui

// Answers the full-text question: 1 yes, 2 no.
class GRiPadFullTextSwitchViewDelegate {
public:
    virtual ~GRiPadFullTextSwitchViewDelegate() = default;
    virtual void didSelectButton(int button) = 0;
};

// The reader's panel that explains full-text download and offers yes and no, with its arrow
// pointing up (to a control above it) or down.
class GRiPadFullTextSwitchView : public ui::View {
    Q_OBJECT
public:
    static constexpr int kYesButton = 1;
    static constexpr int kNoButton = 2;

    GRiPadFullTextSwitchView(const QRectF &frame, bool isArrowUp);

    GRiPadFullTextSwitchViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRiPadFullTextSwitchViewDelegate *delegate) { m_delegate = delegate; }

    void selectYes();
    void selectNo();

    ui::Label *textLabel() const { return m_textLabel; }
    ui::Button *yesButton() const { return m_yesButton; }
    ui::Button *noButton() const { return m_noButton; }

private:
    GRiPadFullTextSwitchViewDelegate *m_delegate = nullptr;
    ui::Label *m_textLabel = nullptr;
    ui::Button *m_yesButton = nullptr;
    ui::Button *m_noButton = nullptr;
};
