/*
 * Builds a one-line text field around a line edit that sits in the text rectangle, between an
 * optional left view and a clear button. User edits, focus changes and Return all pass through the
 * delegate before the field acts. A user edit goes from editorTextEdited to changeText, which
 * diffs it with editBetween and asks the delegate; an accepted edit updates m_text and the
 * overlays and posts the change notification, while a refused one puts the old text back. One
 * shared pointer holds the editing field, so a field that begins editing asks the current one to
 * resign first. updateOverlays() recomputes the left view, the clear button, the editor's geometry
 * and the fitted font after each change that affects them.
 */
#include "platform/ui/controls/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextEdit.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

namespace ui {

namespace {

// Side of the clear button's disc in points; the cross is drawn inside this square.
constexpr qreal kClearGlyph = 19;
const QColor kPlaceholderColor(179, 179, 179);

// A grey disc with a white cross, drawn once.
Image clearButtonImage()
{
    // Built on the first call, at the screen scale of that moment, and shared by every field after
    // that.
    static const Image image = [] {
        const qreal scale = Image::screenScale();
        QPixmap pixmap(QSize(int(kClearGlyph * scale), int(kClearGlyph * scale)));
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 90));
        painter.drawEllipse(QRectF(0, 0, kClearGlyph, kClearGlyph));
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(6.5, 6.5), QPointF(12.5, 12.5));
        painter.drawLine(QPointF(12.5, 6.5), QPointF(6.5, 12.5));
        painter.end();
        return Image::fromPixmap(pixmap, scale);
    }();
    return image;
}

// The field that is editing now, shared by all fields; QPointer makes it null once that field is
// destroyed.
QPointer<TextField> &firstResponder()
{
    static QPointer<TextField> field;
    return field;
}

} // namespace

// The line edit inside the field: it reports focus and Return to the field, which decides.
class TextField::Editor : public QLineEdit
{
public:
    explicit Editor(TextField *field) : QLineEdit(field), m_field(field) {}

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        // Runs after the base handler, so the line edit already has focus when the field decides
        // whether to keep it.
        m_field->editorGotFocus();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        // Another window or a popup taking the keys for a while does not end the editing.
        if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
            m_field->editorLostFocus();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Enter never reach QLineEdit's own handling; only the field's returnPressed()
        // sees them.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_field->returnPressed();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    TextField *m_field;
};

// The editor is a child widget of the field. The clear button gets its image and tap target before
// it becomes a subview, and updateOverlays() then lays out the initial state, which is empty and
// not editing.
TextField::TextField(const QRectF &frame)
    : Control(frame), m_editor(new Editor(this)), m_clearButton(new Button), m_font(Font::systemFont(17))
{
    m_editor->setFrame(false);
    m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_editor->setFont(m_font);
    applyPalette();
    // textEdited fires only for edits made by the user, not for setText(), so setText() never
    // reaches the delegate or the notification.
    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString &edited) { editorTextEdited(edited); });

    m_clearButton->setImage(clearButtonImage());
    m_clearButton->addTarget(ControlEvent::TouchUpInside, this, [this](Control *) { clearButtonTapped(); });
    addSubview(m_clearButton);
    updateOverlays();
}

TextField::~TextField()
{
    // Clears the shared pointer before the base destructors run, so it never points at a field
    // that is partly destroyed.
    if (firstResponder() == this)
        firstResponder() = nullptr;
}

QLineEdit *TextField::editor() const
{
    return m_editor;
}

// Text and look

void TextField::setText(const QString &text)
{
    // Sets both copies of the text without asking the delegate or posting anything. The font is
    // refit because the fitted font depends on m_text.
    m_text = text;
    m_editor->setText(text);
    m_editor->setFont(fontInUse());
    updateOverlays();
}

QString TextField::placeholder() const
{
    return m_editor->placeholderText();
}

void TextField::setPlaceholder(const QString &placeholder)
{
    m_editor->setPlaceholderText(placeholder);
}

void TextField::setFont(const QFont &font)
{
    m_font = font;
    m_editor->setFont(fontInUse());
}

void TextField::setTextColor(const QColor &color)
{
    m_textColor = color;
    applyPalette();
}

void TextField::applyPalette()
{
    QPalette palette = m_editor->palette();
    // A transparent base lets the field's own drawing, such as the background image, show through
    // the editor.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, m_textColor);
    palette.setColor(QPalette::PlaceholderText, kPlaceholderColor);
    m_editor->setPalette(palette);
}

Qt::Alignment TextField::textAlignment() const
{
    return m_editor->alignment() & Qt::AlignHorizontal_Mask;
}

void TextField::setTextAlignment(Qt::Alignment alignment)
{
    // Vertical centring is forced whatever the caller passes, and textAlignment() masks it out
    // again.
    m_editor->setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

void TextField::setBackground(const Image &image)
{
    m_background = image;
    update();
}

void TextField::setLeftView(View *view)
{
    if (m_leftView == view)
        return;
    // The old left view is deleted, not just removed. Passing the same view does nothing, and
    // passing null only deletes the old one.
    delete m_leftView.data();
    m_leftView = view;
    if (view)
        addSubview(view);
    updateOverlays();
}

void TextField::setLeftViewMode(TextFieldViewMode mode)
{
    m_leftViewMode = mode;
    updateOverlays();
}

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    m_clearButtonMode = mode;
    updateOverlays();
}

bool TextField::isSecureTextEntry() const
{
    return m_editor->echoMode() == QLineEdit::Password;
}

void TextField::setSecureTextEntry(bool secure)
{
    m_editor->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    // Default has no case of its own and keeps ImhNone.
    Qt::InputMethodHints hints = Qt::ImhNone;
    if (type == KeyboardType::EmailAddress)
        hints = Qt::ImhEmailCharactersOnly;
    else if (type == KeyboardType::URL)
        hints = Qt::ImhUrlCharactersOnly;
    else if (type == KeyboardType::NumberPad)
        hints = Qt::ImhDigitsOnly;
    else if (type == KeyboardType::ASCIICapable)
        hints = Qt::ImhLatinOnly;
    m_editor->setInputMethodHints(hints);
}

void TextField::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFont = adjusts;
    m_editor->setFont(fontInUse());
}

void TextField::setMinimumFontSize(qreal size)
{
    m_minimumFontSize = size;
    m_editor->setFont(fontInUse());
}

QFont TextField::fontInUse() const
{
    if (!m_adjustsFont)
        return m_font;
    // Passes the text, the base font, the text rect's width and the minimum size. The result
    // depends on the text and the width, so it is recomputed after every text or layout change.
    return TextDrawing::fittingFont(m_text, m_font, textRect().width(), m_minimumFontSize);
}

void TextField::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    m_editor->setEnabled(enabled);
    // Disabling ends editing. If the delegate refuses to end, the field stays editing with a
    // disabled editor.
    if (!enabled && m_editing)
        resignFirstResponder();
}

// Geometry

bool TextField::shows(TextFieldViewMode mode, bool editing)
{
    switch (mode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return editing;
    case TextFieldViewMode::UnlessEditing:
        return !editing;
    case TextFieldViewMode::Always:
        return true;
    }
    // Reached only for a value outside the four enum cases.
    return false;
}

QRectF TextField::leftViewRect() const
{
    // A null rect means hidden; updateOverlays() and textRect() both test isNull().
    if (!m_leftView || !shows(m_leftViewMode, m_editing))
        return {};
    const QSizeF size = m_leftView->frame().size();
    // The view sits at the left edge, centred vertically at its own size: a 20-high view in a
    // 31-high field sits at y 5.5.
    return QRectF(0, (bounds().height() - size.height()) / 2, size.width(), size.height());
}

QRectF TextField::clearButtonRect() const
{
    // The clear button never shows with empty text, even in Always mode.
    if (m_text.isEmpty() || !shows(m_clearButtonMode, m_editing))
        return {};
    // A full-height strip 29 wide at the right edge: in a 200-wide field it spans x 171 to 200.
    return QRectF(bounds().width() - kClearButtonWidth, 0, kClearButtonWidth, bounds().height());
}

QRectF TextField::textRect() const
{
    const QRectF left = leftViewRect();
    const QRectF clear = clearButtonRect();
    const qreal x = left.isNull() ? 0 : left.right();
    const qreal right = clear.isNull() ? bounds().width() : clear.left();
    // With neither overlay shown this is the whole bounds. The width is clamped at zero, so a
    // field narrower than both overlays gets an empty rect, not a negative one.
    return QRectF(x, 0, std::max<qreal>(0, right - x), bounds().height());
}

void TextField::layoutSubviews()
{
    updateOverlays();
}

void TextField::boundsSizeChanged(const QSizeF &oldSize)
{
    Control::boundsSizeChanged(oldSize);
    updateOverlays();
}

void TextField::updateOverlays()
{
    if (m_leftView) {
        const QRectF rect = leftViewRect();
        m_leftView->setViewHidden(rect.isNull());
        if (!rect.isNull())
            m_leftView->setFrame(rect);
    }
    const QRectF clear = clearButtonRect();
    m_clearButton->setViewHidden(clear.isNull());
    if (!clear.isNull())
        m_clearButton->setFrame(clear);
    // Rounded out to whole pixels because widget geometry is integral.
    m_editor->setGeometry(textRect().toAlignedRect());
    // Refit after the geometry, because the text rect's width may have changed.
    m_editor->setFont(fontInUse());
}

void TextField::drawRect(QPainter &painter, const QRectF &rect)
{
    Control::drawRect(painter, rect);
    // The background image is stretched over the whole bounds, on top of what the base control
    // draws.
    if (!m_background.isNull())
        m_background.drawInRect(painter, QRectF(QPointF(), bounds().size()));
}

// Editing

bool TextField::becomeFirstResponder()
{
    // The delegate is asked before the current responder is asked to resign, so a refusal here
    // leaves the other field editing.
    if (m_editing)
        return true;
    if (m_delegate && !m_delegate->textFieldShouldBeginEditing(this))
        return false;
    if (firstResponder() && firstResponder() != this && !firstResponder()->resignFirstResponder())
        return false;
    // Editing state and the shared pointer are set before setFocus, so if the focus-in arrives at
    // once, editorGotFocus sees the field already editing and does not begin again.
    m_editing = true;
    firstResponder() = this;
    m_editor->setFocus(Qt::OtherFocusReason);
    updateOverlays();
    if (m_delegate)
        m_delegate->textFieldDidBeginEditing(this);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!m_editing)
        return true;
    if (m_delegate && !m_delegate->textFieldShouldEndEditing(this))
        return false;
    endEditing();
    // endEditing runs first, so the focus-out that clearFocus raises finds m_editing false and
    // does not ask the delegate a second time.
    if (m_editor->hasFocus())
        m_editor->clearFocus();
    return true;
}

void TextField::endEditing()
{
    // Shared by resigning and by losing focus: it clears the state, updates the overlays for the
    // new mode and then tells the delegate.
    m_editing = false;
    if (firstResponder() == this)
        firstResponder() = nullptr;
    updateOverlays();
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(this);
}

void TextField::editorGotFocus()
{
    // A click in the field: it edits only when the delegate lets it.
    if (!m_editing && !becomeFirstResponder())
        m_editor->clearFocus();
}

void TextField::editorLostFocus()
{
    if (!m_editing)
        return;
    if (m_delegate && !m_delegate->textFieldShouldEndEditing(this)) {
        // Refused: focus is taken back, so the user goes on editing this field.
        m_editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    endEditing();
}

void TextField::editorTextEdited(const QString &edited)
{
    if (changeText(edited))
        return;
    // Refused: the field shows what it held, with the cursor where the edit began.
    const int cursor = m_editor->cursorPosition();
    // m_text still holds the text from before the edit, because changeText did not assign it.
    m_editor->setText(m_text);
    // The line edit's cursor from after the edit is clamped to the length of the restored text.
    m_editor->setCursorPosition(std::min<int>(cursor, int(m_text.size())));
}

bool TextField::changeText(const QString &edited)
{
    // An edit that leaves the text as it was asks nothing and posts nothing; clearing an empty
    // field also ends here.
    if (edited == m_text)
        return true;
    // Example: "cat" edited to "cart" gives range {2, 0} and replacement "r".
    const auto [range, replacement] = editBetween(m_text, edited);
    if (m_delegate && !m_delegate->textFieldShouldChangeCharactersInRange(this, range, replacement))
        return false;
    m_text = edited;
    // Only the clear button path needs this, since a typed edit has already left the editor
    // holding the new text.
    if (m_editor->text() != edited)
        m_editor->setText(edited);
    updateOverlays();
    // Posted after the overlays are updated, with the field as the notification's object.
    foundation::NotificationCenter::defaultCenter().post(QString::fromLatin1(TextDidChangeNotification), this);
    return true;
}

void TextField::returnPressed()
{
    // With enablesReturnKeyAutomatically on, Return in an empty field reaches no delegate. Return
    // never ends editing by itself.
    if (m_returnNeedsText && m_text.isEmpty())
        return;
    if (m_delegate)
        m_delegate->textFieldShouldReturn(this);
}

void TextField::clearButtonTapped()
{
    if (m_delegate && !m_delegate->textFieldShouldClear(this))
        return;
    // Goes through changeText, so the delegate is also asked about deleting the whole text and may
    // refuse it.
    changeText(QString());
    // A tap while not editing also starts editing, under the usual delegate check.
    if (!m_editing)
        becomeFirstResponder();
}

} // namespace ui
