#pragma once

#include "sharing/screens/GRiPadServiceBaseViewController.h"

class GRItem;

// The note composer: the item's title over a text view for the note. Share shares the item with
// the note on the reader service (an empty note too) through the current account, and closes.
class GRIpadNoteSendViewController : public GRiPadServiceBaseViewController {
    Q_OBJECT
public:
    static constexpr QSizeF kTextSize = QSizeF(420, 168);

    explicit GRIpadNoteSendViewController(QObject *parent = nullptr);

    GRItem *item() const { return m_item; }
    void setItem(GRItem *item) { m_item = item; }

    void send();
    void cancel();

    void viewWillAppear(bool animated) override;
    void textViewDidEndEditing(ui::TextView *textView) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    GRItem *m_item = nullptr;
};
