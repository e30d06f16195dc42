/*
 * Shows an action sheet for a tapped picture and acts on the chosen button. show stores the
 * picture and the link, then builds the sheet with only the buttons that apply. The dismiss
 * callback opens the link through the open callback, saves the picture to the photo album, or
 * copies it as PNG. A failed save shows an alert.
 */
#include "reading/reader/GRPictureSheet.h"

#include "core/GRUtility.h"
#include "platform/foundation/StringsTable.h"
#include "platform/system/Pasteboard.h"
#include "platform/system/PhotoAlbum.h"
#include "platform/ui/controllers/AlertView.h"

#include <QCoreApplication>

namespace {

QString text(const char *english)
{
    return foundation::localizedString(QString::fromLatin1(english));
}

} // namespace

GRPictureSheet::GRPictureSheet(std::function<void(const QUrl &)> open, QObject *parent)
    : QObject(parent), m_open(std::move(open))
{
}

GRPictureSheet::~GRPictureSheet()
{
    if (m_sheet)
        m_sheet->setDelegate(nullptr);
}

void GRPictureSheet::show(const QImage &image, const QUrl &clicked, bool withOpen, ui::View *view)
{
    m_imageToSave = image;
    m_clickedRequest = clicked;
    QStringList buttons;
    // When neither Open nor a picture applies, no sheet is shown, though the stored picture and
    // link are still replaced.
    if (withOpen)
        buttons << text("Open");
    if (!image.isNull())
        buttons << text("Save Image") << text("Copy");
    if (buttons.isEmpty())
        return;
    const QString title = withOpen ? GRUtility::shrinkString(clicked.toString(), kTitleLength) : QString();
    if (m_sheet) {
        // The previous sheet is detached first, so its later dismissal does not call back here.
        m_sheet->setDelegate(nullptr);
        m_sheet->deleteLater();
    }
    m_sheet = new ui::ActionSheet(title, this, text("Cancel"), QString(), buttons);
    m_sheet->setParent(this);
    m_sheet->setTag(Tag);
    m_sheet->showInView(view);
}

void GRPictureSheet::alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int index)
{
    if (alert->tag() != Tag || index == alert->cancelButtonIndex())
        return;
    // Buttons are matched by their localized title because their indices depend on which buttons
    // were added.
    const QString chosen = alert->buttonTitleAtIndex(index);
    if (chosen == text("Open")) {
        if (m_open)
            m_open(m_clickedRequest);
    } else if (chosen == text("Save Image")) {
        save();
    } else if (chosen == text("Copy")) {
        sys::Pasteboard::setPngImage(m_imageToSave);
    }
    if (alert == m_sheet)
        m_sheet->deleteLater();
}

void GRPictureSheet::save()
{
    if (m_imageToSave.isNull())
        return;
    QPointer<GRPictureSheet> self(this);
    sys::PhotoAlbum::saveImage(m_imageToSave, [self](const QString &path) {
        // An empty path means the save failed. The failure alert is parented to this sheet while
        // it exists and otherwise to the application.
        if (!path.isEmpty())
            return;
        auto *failed = new ui::AlertView(text("Cannot Save Image"),
                                         text("The picture could not be saved to your pictures folder."), nullptr,
                                         text("OK"));
        failed->setParent(self ? static_cast<QObject *>(self) : QCoreApplication::instance());
        failed->show();
    });
}
