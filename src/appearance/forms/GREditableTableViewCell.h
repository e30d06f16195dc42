#pragma once

#include "appearance/forms/OWEditableTableViewCellDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/tables/TableViewCell.h"
#include "platform/ui/views/Label.h"

#include <QPointer>

// The row of the small forms: a name at the left and an inline text field filling the rest. The
// row is its field's delegate and passes every editing event on to its own delegate, so a form
// can check input row by row; a form may also take the field over and be its delegate itself.
class GREditableTableViewCell : public ui::TableViewCell, private ui::TextFieldDelegate {
    Q_OBJECT
public:
    GREditableTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier);
    ~GREditableTableViewCell() override;

    OWEditableTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(OWEditableTableViewCellDelegate *delegate) { m_delegate = delegate; }
    ui::TextField *textField() const { return m_textField; }
    ui::Label *nameLabel() const { return m_nameLabel; }
    qreal marginLabelText() const { return m_marginLabelText; }
    void setMarginLabelText(qreal margin);
    qreal sizeOfNameLabel() const { return m_sizeOfNameLabel; }
    void setSizeOfNameLabel(qreal size);

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    bool textFieldShouldBeginEditing(ui::TextField *) override;
    bool textFieldShouldEndEditing(ui::TextField *) override;
    void textFieldDidEndEditing(ui::TextField *) override;
    bool textFieldShouldChangeCharactersInRange(ui::TextField *, const ui::TextRange &range,
                                                const QString &text) override;
    bool textFieldShouldReturn(ui::TextField *) override;

    OWEditableTableViewCellDelegate *m_delegate = nullptr;
    QPointer<ui::TextField> m_textField;
    QPointer<ui::Label> m_nameLabel;
    qreal m_marginLabelText = 8;
    qreal m_sizeOfNameLabel = 85;
    foundation::NotificationCenter::ObserverToken m_changes = 0;
};
