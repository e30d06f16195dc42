/*
 * Builds and runs the note composer, which is presented as a form sheet. loadView lays out a top
 * bar with Cancel and Share buttons and a centred heading, then the item's title and a single-line
 * note field. Share runs send, which hands the item and the note to the current account and then
 * closes the sheet through cancel.
 */
#include "reading/reader/GRNoteSheet.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/Label.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"

GRNoteSheet::GRNoteSheet(GRItem *item, QObject *parent) : ui::ViewController(parent), m_item(item)
{
    setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
}

void GRNoteSheet::loadView()
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    auto *root = new ui::View(QRectF(QPointF(), kSize));
    root->setBackgroundColor(theme.itemviewBGColor());
    setView(root);

    // Each top-bar button is 80 by 30 at y 7 and calls the given member function on touch-up.
    // Cancel sits at x 10 and Share at 540 − 90 = 450, so both keep a 10-point margin.
    const auto button = [this, root](const QString &text, qreal x, void (GRNoteSheet::*action)()) {
        auto *b = new ui::Button(QRectF(x, 7, 80, 30));
        b->setTitle(foundation::localizedString(text));
        b->setTitleColor(GRThemeManager::sharedInstance().serviceTitleColor());
        b->addTarget(ui::ControlEvent::TouchUpInside, this, [this, action](ui::Control *) { (this->*action)(); });
        root->addSubview(b);
        return b;
    };
    m_cancelButton = button(QStringLiteral("Cancel"), 10, &GRNoteSheet::cancel);
    m_shareButton = button(QStringLiteral("Share"), kSize.width() - 90, &GRNoteSheet::send);

    // The heading spans x 100 to 440, the gap between the two buttons.
    auto *heading = new ui::Label(QRectF(100, 7, kSize.width() - 200, 30));
    heading->setText(foundation::localizedString(QStringLiteral("Note")));
    heading->setTextAlignment(Qt::AlignCenter);
    heading->setTextColor(theme.serviceTitleColor());
    root->addSubview(heading);

    auto *title = new ui::Label(QRectF(60, 74, kSize.width() - 120, 30));
    // Without an item the title line stays empty.
    title->setText(m_item ? m_item->title() : QString());
    title->setTextAlignment(Qt::AlignCenter);
    title->setLineBreakMode(Qt::ElideRight);
    title->setTextColor(theme.serviceTitleColor());
    root->addSubview(title);

    // (540 − 420) / 2 gives x 60, which lines the field up under the title's x and width.
    m_noteField = new ui::TextField(QRectF((kSize.width() - 420) / 2, 120, 420, 36));
    m_noteField->setBackgroundColor(Qt::white);
    m_noteField->setTextColor(Qt::black);
    root->addSubview(m_noteField);
}

void GRNoteSheet::send()
{
    // Sharing needs both an account and an item, and a field that was never built gives an empty
    // note; the sheet closes in every case.
    GRAccount *account = GRAccount::currentAccount();
    if (account && m_item)
        account->shareItem(m_item, m_noteField ? m_noteField->text() : QString());
    cancel();
}

void GRNoteSheet::cancel()
{
    dismissModalViewControllerAnimated(true);
}
