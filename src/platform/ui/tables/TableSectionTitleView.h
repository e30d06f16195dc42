#pragma once

#include "platform/ui/views/View.h"

namespace ui {

class Label;

// The header or footer a table makes for a section that has a title but no view of its own.
class TableSectionTitleView : public View
{
    Q_OBJECT
public:
    explicit TableSectionTitleView(const QString &title);

    QString title() const;

protected:
    void layoutSubviews() override;

private:
    Label *m_label;
};

} // namespace ui
