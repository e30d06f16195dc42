/*
 * Assembles a search bar from a background view, a text field with a magnifier and a clear button,
 * and a Cancel button made on first demand. The bar is the field's private delegate and relays
 * begin-editing and Return to its own delegate. It hears text changes through the notification
 * centre and passes each one on. layoutSubviews places every part from the bounds and runs again
 * whenever Cancel is shown or hidden.
 */
#include "platform/ui/controls/SearchBar.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/drawing/Font.h"

#include <QLinearGradient>
#include <QPainter>

namespace ui {

namespace {

constexpr qreal kMargin = 7;
constexpr qreal kFieldHeight = 31;
constexpr qreal kCancelWidth = 60;
constexpr qreal kMagnifierWidth = 26;

// The magnifier at the left of the field.
class Magnifier : public View
{
public:
    Magnifier() : View(QRectF(0, 0, kMagnifierWidth, kFieldHeight)) { setUserInteractionEnabled(false); }

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(120, 120, 120), 2));
        const QPointF centre(rect.center().x() - 1, rect.center().y() - 1);
        painter.drawEllipse(centre, 5, 5);
        painter.drawLine(centre + QPointF(3.5, 3.5), centre + QPointF(8, 8));
    }
};

} // namespace

// The gradient of the bar in its style.
class SearchBar::Background : public View
{
public:
    // Reads the bar's style at each paint, so setBarStyle only has to mark it for redisplay.
    explicit Background(const SearchBar &bar) : m_bar(bar) { setUserInteractionEnabled(false); }

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override
    {
        QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
        if (m_bar.barStyle() == SearchBarStyle::Default) {
            fill.setColorAt(0, QColor(200, 208, 216));
            fill.setColorAt(1, QColor(163, 175, 188));
        } else {
            // Black is opaque, while BlackTranslucent paints at alpha 190 of 255, so about a
            // quarter of what lies beneath shows through.
            const int alpha = m_bar.barStyle() == SearchBarStyle::BlackTranslucent ? 190 : 255;
            fill.setColorAt(0, QColor(70, 70, 70, alpha));
            fill.setColorAt(1, QColor(10, 10, 10, alpha));
        }
        painter.fillRect(rect, fill);
        painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), QColor(0, 0, 0, 90));
    }

private:
    const SearchBar &m_bar;
};

SearchBar::SearchBar(const QRectF &frame) : View(frame)
{
    m_background = new Background(*this);
    addSubview(m_background);
    m_field = new TextField;
    m_field->setBackgroundColor(Qt::white);
    m_field->setFont(Font::systemFont(15));
    m_field->setLeftView(new Magnifier);
    m_field->setLeftViewMode(TextFieldViewMode::Always);
    m_field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    m_field->setReturnKeyType(ReturnKeyType::Search);
    m_field->setDelegate(this);
    addSubview(m_field);
    // Only the field's own text-change notifications reach this observer. The token is kept
    // because the lambda captures this and must be removed before the bar dies.
    m_changes = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(TextField::TextDidChangeNotification), m_field, [this](const foundation::Notification &) {
            if (SearchBarDelegate *d = delegate())
                d->searchBarTextDidChange(this, text());
        });
    // The background and the field get their first frames only here.
    layoutSubviews();
}

SearchBar::~SearchBar()
{
    // Unhooks both links before the members go, so neither a late notification nor a field
    // delegate call lands on a dying bar. The field check covers a field already deleted
    // elsewhere.
    foundation::NotificationCenter::defaultCenter().removeObserver(m_changes);
    if (m_field)
        m_field->setDelegate(nullptr);
}

SearchBarDelegate *SearchBar::delegate() const
{
    // The token expires when the delegate is destroyed, so a delegate freed without clearing
    // itself reads as null instead of dangling.
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void SearchBar::setDelegate(SearchBarDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

QString SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::setText(const QString &text)
{
    m_field->setText(text);
}

QString SearchBar::placeholder() const
{
    return m_field->placeholder();
}

void SearchBar::setPlaceholder(const QString &placeholder)
{
    m_field->setPlaceholder(placeholder);
}

void SearchBar::setBarStyle(SearchBarStyle style)
{
    m_style = style;
    if (m_background)
        m_background->setNeedsDisplay();
}

void SearchBar::setShowsCancelButton(bool shows)
{
    if (m_showsCancel == shows)
        return;
    m_showsCancel = shows;
    // The button is built once and afterwards only hidden or shown, so its target is never added
    // twice.
    if (shows && !m_cancel) {
        m_cancel = new Button;
        m_cancel->setTitle(QStringLiteral("Cancel"));
        m_cancel->setFont(Font::boldSystemFont(12));
        m_cancel->setTitleColor(Qt::white);
        m_cancel->addTarget(ControlEvent::TouchUpInside, this, [this](Control *) {
            if (SearchBarDelegate *d = delegate())
                d->searchBarCancelButtonClicked(this);
        });
        addSubview(m_cancel);
    }
    if (m_cancel)
        m_cancel->setViewHidden(!shows);
    layoutSubviews();
}

bool SearchBar::autocorrects() const
{
    return m_field->autocorrects();
}

void SearchBar::setAutocorrects(bool autocorrects)
{
    m_field->setAutocorrects(autocorrects);
}

bool SearchBar::capitalizesAutomatically() const
{
    return m_field->autocapitalizationType() != TextAutocapitalization::None;
}

void SearchBar::setCapitalizesAutomatically(bool capitalizes)
{
    m_field->setAutocapitalizationType(capitalizes ? TextAutocapitalization::Sentences : TextAutocapitalization::None);
}

bool SearchBar::isFirstResponder() const
{
    return m_field->isFirstResponder();
}

bool SearchBar::becomeFirstResponder()
{
    return m_field->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder()
{
    return m_field->resignFirstResponder();
}

void SearchBar::layoutSubviews()
{
    const QRectF all = bounds();
    if (m_background)
        m_background->setFrame(all);
    // For example, a 320-wide bar showing Cancel puts Cancel at 253 and the field at 7 with a
    // width of 320 − 14 − 67 = 239, which leaves a 7 gap between them.
    const qreal cancel = m_showsCancel ? kCancelWidth + kMargin : 0;
    // Cancel's frame is kept current even while it is hidden, so it appears in place when shown.
    if (m_cancel)
        m_cancel->setFrame(QRectF(all.width() - kMargin - kCancelWidth, (all.height() - 30) / 2, kCancelWidth, 30));
    // The width is clamped at zero, so a bar narrower than its margins never gives the field a
    // negative width.
    m_field->setFrame(QRectF(kMargin, (all.height() - kFieldHeight) / 2,
                             std::max<qreal>(0, all.width() - 2 * kMargin - cancel), kFieldHeight));
}

bool SearchBar::textFieldShouldBeginEditing(TextField *)
{
    SearchBarDelegate *d = delegate();
    // With no delegate, editing may begin.
    return !d || d->searchBarShouldBeginEditing(this);
}

bool SearchBar::textFieldShouldReturn(TextField *)
{
    if (SearchBarDelegate *d = delegate())
        d->searchBarSearchButtonClicked(this);
    // Answers true whether or not a delegate was told.
    return true;
}

} // namespace ui
