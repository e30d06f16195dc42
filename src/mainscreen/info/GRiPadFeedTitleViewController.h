#pragma once

#include "mainscreen/info/GRNameFormViewController.h"

// The form that renames a feed or a folder. The name is trimmed of blanks and line breaks; an
// empty or unchanged name closes the form, one with a forbidden character or the title of another
// node of the account is refused, any other goes to the account.
class GRiPadFeedTitleViewController : public GRNameFormViewController {
    Q_OBJECT
public:
    explicit GRiPadFeedTitleViewController(QObject *parent = nullptr);

    void saveInfo() override;
    void willDisplayCell(ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &) override;

protected:
    void viewDidLoad() override;
};
