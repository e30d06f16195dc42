#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"

#include <QPointer>

class GRItem;

// The note composer until the sharing services bring theirs: the item's title, a line for the
// note, Cancel and Share. Share shares the item with the note through the current account (an
// empty note too) and closes the sheet.
class GRNoteSheet : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr QSizeF kSize = QSizeF(540, 620);

    explicit GRNoteSheet(GRItem *item, QObject *parent = nullptr);

    ui::TextField *noteField() const { return m_noteField; }
    ui::Button *shareButton() const { return m_shareButton; }
    ui::Button *cancelButton() const { return m_cancelButton; }
    void send();
    void cancel();

protected:
    void loadView() override;

private:
    GRItem *m_item;
    QPointer<ui::TextField> m_noteField;
    QPointer<ui::Button> m_shareButton;
    QPointer<ui::Button> m_cancelButton;
};
