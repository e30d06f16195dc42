/*
 * The note composer over the service base screen. loadView shows the item's title, and
 * viewWillAppear centres the text area and fits the title and its icon above it. Share passes the
 * typed note with the item to the current account, then closes. Cancel only closes.
 */
#include "sharing/note/GRIpadNoteSendViewController.h"

#include "platform/foundation/StringsTable.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"

#include <cmath>

GRIpadNoteSendViewController::GRIpadNoteSendViewController(QObject *parent) : GRiPadServiceBaseViewController(parent)
{
}

void GRIpadNoteSendViewController::loadView()
{
    GRiPadServiceBaseViewController::loadView();
    addTextView(true);
    addNoteLabel();
    // The item must be set before the view loads, or the title stays empty.
    noteTitleLabel()->setText(m_item ? m_item->title() : QString());
}

void GRIpadNoteSendViewController::viewDidLoad()
{
    GRiPadServiceBaseViewController::viewDidLoad();
    baseLeftButton()->setTitle(foundation::localizedString(QStringLiteral("Cancel")));
    baseLeftButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { cancel(); });
    baseRightButton()->setTitle(foundation::localizedString(QStringLiteral("Share")));
    baseRightButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { send(); });
    baseTitleLabel()->setText(foundation::localizedString(QStringLiteral("Note")));
}

void GRIpadNoteSendViewController::viewWillAppear(bool animated)
{
    GRiPadServiceBaseViewController::viewWillAppear(animated);
    const qreal width = layoutWidth();
    // For a layout width of 540, the text area sits at x 60 and y 120.
    const QRectF text(QPointF((width - kTextSize.width()) / 2, 120), kTextSize);
    textViewBgView()->setFrame(text);
    textInputer()->setFrame(text);

    // A long title is cut to leave room for the icon beside it inside the text's width.
    const QSizeF icon = noteIconImageView()->image().size();
    const qreal widest = text.width() - 2 * (icon.width() + 10);
    const qreal captionWidth =
        std::min(ui::TextDrawing::sizeWithFont(noteTitleLabel()->text(), noteTitleLabel()->font()).width(), widest);
    // With a 24-wide icon the caption is at most 420 − 68 = 352 wide. A title measuring 500 is cut
    // to 352 and starts at 60 + ceil(210 − 176) = 94, which puts the icon at 458.
    const qreal captionX = text.x() + std::ceil(text.width() / 2 - captionWidth / 2);
    noteTitleLabel()->setFrame(QRectF(captionX, 74, captionWidth, 30));
    noteTitleLabel()->setLineBreakMode(Qt::ElideRight);
    noteIconImageView()->setFrame(QRectF(QPointF(captionX + captionWidth + 12, 74), icon));
    // Focusing the note opens the keyboard as soon as the form shows.
    textInputer()->becomeFirstResponder();
}

void GRIpadNoteSendViewController::textViewDidEndEditing(ui::TextView *textView)
{
    textView->resignFirstResponder();
}

void GRIpadNoteSendViewController::send()
{
    // Without an account to share through, the note has nowhere to go.
    if (GRAccount *account = GRAccount::currentAccount(); account && m_item)
        account->shareItem(m_item, textInputer()->text());
    // The form closes whether or not the note was shared.
    cancel();
}

void GRIpadNoteSendViewController::cancel()
{
    dismissModalViewControllerAnimated(true);
}
