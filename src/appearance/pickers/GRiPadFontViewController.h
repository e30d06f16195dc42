#pragma once

#include "appearance/pickers/WebViewFontDelegate.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/tables/TableView.h"

#include <QPointer>
#include <QStringList>

namespace ui {
class Button;
}

// The reader's font chooser, shown in a popover: buttons for smaller and larger text above the
// list of families. It changes no setting itself; each choice goes to its font delegate, and the
// list redraws a moment later so that its dots show what the delegate stored.
class GRiPadFontViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString CellIdentifier = QStringLiteral("Cell");
    static constexpr QSizeF kContentSize = QSizeF(208, 320);
    static constexpr qreal kButtonHeight = 54;
    static constexpr qreal kRowHeight = 35;
    static constexpr std::chrono::milliseconds kReloadDelay{100};

    explicit GRiPadFontViewController(QObject *parent = nullptr);

    static const QStringList &fontStyles();

    WebViewFontDelegate *fontDelegate() const;
    void setFontDelegate(WebViewFontDelegate *delegate);

    ui::Button *smallerButton() const { return m_smaller; }
    ui::Button *largerButton() const { return m_larger; }
    ui::TableView *fontFamilyTableView() const { return m_fontFamilyTableView; }

    void narrowButton();
    void enLargeButton();

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    // A list that left the screen has nothing to redraw.
    void viewWillDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    WebViewFontDelegate *m_fontDelegate = nullptr;
    std::weak_ptr<bool> m_fontDelegateAlive;
    QPointer<ui::Button> m_smaller;
    QPointer<ui::Button> m_larger;
    QPointer<ui::TableView> m_fontFamilyTableView;
    foundation::Timer m_reload;
};
