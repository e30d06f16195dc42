#pragma once

#include "platform/system/MailMessage.h"
#include "platform/ui/controllers/ViewController.h"

#include <QPointer>

namespace ui {

class TextField;
class WebView;

// The compose sheet's screen: "To" and "Subject" lines above the body's preview.
class MailComposeSheet : public ViewController
{
    Q_OBJECT
public:
    static constexpr qreal kLineHeight = 44;

    explicit MailComposeSheet(QObject *parent = nullptr);

    sys::MailMessage message() const;
    void setMessage(const sys::MailMessage &message);

    TextField *toField();
    TextField *subjectField();
    WebView *preview();

    // "a@x.org, b@y.org" and the like, split at commas and semicolons.
    static QStringList recipientsOfText(const QString &text);
    // The body as the preview's document: an HTML body as it is, a plain one escaped.
    static QString previewDocument(const sys::MailMessage &message);

protected:
    void loadView() override;

private:
    TextField *addLine(const QString &caption, qreal y);
    void showBody();

    sys::MailMessage m_message;
    QPointer<TextField> m_toField;
    QPointer<TextField> m_subjectField;
    QPointer<WebView> m_preview;
};

} // namespace ui
