/*
 * Builds the compose screen: a caption and an editable field for the recipients, another pair for
 * the subject, each with a hairline under it, and below them a web view that previews the body.
 * The message is kept in m_message. setMessage stores it and, once the view is loaded, showBody
 * copies it into the fields and the preview. message() reads the fields back, so the user's edits
 * win.
 */
#include "platform/ui/mail/MailComposeSheet.h"

#include "platform/foundation/StringsTable.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/WebView.h"

#include <QRegularExpression>

namespace ui {

namespace {

constexpr QSizeF kSheetSize(540, 576);
constexpr qreal kCaptionWidth = 80;
const QColor kCaptionColor(128, 128, 128);
const QColor kLineColor(200, 200, 200);

} // namespace

MailComposeSheet::MailComposeSheet(QObject *parent) : ViewController(parent) {}

void MailComposeSheet::loadView()
{
    auto *root = new View(QRectF(QPointF(), kSheetSize));
    root->setBackgroundColor(Qt::white);
    root->setAutoresizingMask(AutoresizingFlag::FlexibleWidth | AutoresizingFlag::FlexibleHeight);
    // The root has to be the view before addLine runs, because addLine adds to view() and reads
    // its width.
    setView(root);
    m_toField = addLine(foundation::localizedString(QStringLiteral("To:")), 0);
    m_subjectField = addLine(foundation::localizedString(QStringLiteral("Subject:")), kLineHeight);
    m_toField->setKeyboardType(KeyboardType::EmailAddress);
    m_toField->setAutocapitalizationType(TextAutocapitalization::None);
    m_toField->setAutocorrects(false);

    // Two rows of 44 points each, so the preview starts at y 88 and is 488 points tall.
    const qreal top = 2 * kLineHeight;
    m_preview = new WebView(QRectF(0, top, kSheetSize.width(), kSheetSize.height() - top),
                            WebContentPolicy::RemotePictures);
    m_preview->setAutoresizingMask(AutoresizingFlag::FlexibleWidth | AutoresizingFlag::FlexibleHeight);
    root->addSubview(m_preview);
    // Shows any message that was set before the view existed, since setMessage only shows it once
    // the view is loaded.
    showBody();
}

// Builds one row at y: a grey caption from x 12 to 80, a field from 80 to 12 points short of the
// right edge (448 wide at 540), and a 1-point line along the row's bottom. The field and the line
// stretch with the width.
TextField *MailComposeSheet::addLine(const QString &caption, qreal y)
{
    const qreal width = view()->bounds().width();
    auto *label = new Label(QRectF(12, y, kCaptionWidth - 12, kLineHeight));
    label->setText(caption);
    label->setTextColor(kCaptionColor);
    label->setFont(Font::systemFont(15));
    view()->addSubview(label);

    auto *field = new TextField(QRectF(kCaptionWidth, y, width - kCaptionWidth - 12, kLineHeight));
    field->setFont(Font::systemFont(15));
    field->setAutoresizingMask(AutoresizingFlag::FlexibleWidth);
    view()->addSubview(field);

    auto *line = new View(QRectF(0, y + kLineHeight - 1, width, 1));
    line->setBackgroundColor(kLineColor);
    line->setAutoresizingMask(AutoresizingFlag::FlexibleWidth);
    view()->addSubview(line);
    return field;
}

TextField *MailComposeSheet::toField()
{
    view();
    return m_toField;
}

TextField *MailComposeSheet::subjectField()
{
    view();
    return m_subjectField;
}

WebView *MailComposeSheet::preview()
{
    view();
    return m_preview;
}

QStringList MailComposeSheet::recipientsOfText(const QString &text)
{
    QStringList recipients;
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    for (const QString &part : text.split(separators)) {
        if (!part.trimmed().isEmpty())
            recipients << part.trimmed();
    }
    return recipients;
}

QString MailComposeSheet::previewDocument(const sys::MailMessage &message)
{
    if (message.bodyIsHTML)
        return message.body;
    // A plain body is escaped so its markup shows as text, and pre-wrap keeps its line breaks and
    // runs of spaces.
    return QStringLiteral("<html><body><div style=\"white-space:pre-wrap;font-family:sans-serif\">%1</div></body></html>")
        .arg(message.body.toHtmlEscaped());
}

sys::MailMessage MailComposeSheet::message() const
{
    // Starts from the stored message so the body carries over; the recipients and the subject come
    // from the fields when they exist.
    sys::MailMessage message = m_message;
    if (m_toField)
        message.toRecipients = recipientsOfText(m_toField->text());
    if (m_subjectField)
        message.subject = m_subjectField->text();
    return message;
}

void MailComposeSheet::setMessage(const sys::MailMessage &message)
{
    m_message = message;
    if (isViewLoaded())
        showBody();
}

void MailComposeSheet::showBody()
{
    // Needs the loaded view, since the fields are used without checks. Recipients are joined with
    // ", ", which recipientsOfText splits back.
    m_toField->setText(m_message.toRecipients.join(QStringLiteral(", ")));
    m_subjectField->setText(m_message.subject);
    m_preview->loadDocument(previewDocument(m_message));
}

} // namespace ui
