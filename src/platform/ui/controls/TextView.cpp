/*
 * Hosts a QPlainTextEdit that fills the view and keeps a copy of its text in m_text, so each user
 * change can be checked with the delegate before it is kept. Each textChanged is diffed with
 * editBetween. A refusal restores m_text under the m_restoring guard; an accepted change is
 * stored, posted as a notification and passed to textViewDidChange. Focus entering and leaving the
 * editor begins and ends editing through the delegate, but unlike the text field no shared first
 * responder is kept.
 */
#include "platform/ui/controls/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/TextEdit.h"
#include "platform/ui/drawing/Font.h"

#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace ui {

// The plain text editor inside the view: it reports focus to the view, which decides.
class TextView::Editor : public QPlainTextEdit
{
public:
    explicit Editor(TextView *view) : QPlainTextEdit(view), m_view(view) {}

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusInEvent(event);
        m_view->editorGotFocus();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        // Another window or a popup taking the keys for a while does not end the editing.
        if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
            m_view->editorLostFocus();
    }

private:
    TextView *m_view;
};

TextView::TextView(const QRectF &frame) : View(frame), m_editor(new Editor(this))
{
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(Font::systemFont(17));
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves focus out instead of typing a tab, and that focus loss ends editing through
    // editorLostFocus.
    m_editor->setTabChangesFocus(true);
    m_editor->setGeometry(QRect(QPoint(), frame.size().toSize()));
    applyPalette();
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { editorTextChanged(); });
}

TextView::~TextView() = default;

QPlainTextEdit *TextView::editor() const
{
    return m_editor;
}

void TextView::setText(const QString &text)
{
    m_text = text;
    // textChanged also fires for setPlainText, so the guard keeps setText() from reaching the
    // delegate or the notification; m_text is set first so the two agree.
    m_restoring = true;
    m_editor->setPlainText(text);
    m_restoring = false;
}

QFont TextView::font() const
{
    return m_editor->font();
}

void TextView::setFont(const QFont &font)
{
    m_editor->setFont(font);
}

void TextView::setTextColor(const QColor &color)
{
    m_textColor = color;
    applyPalette();
}

void TextView::applyPalette()
{
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, m_textColor);
    m_editor->setPalette(palette);
    // The viewport paints no background of its own, so whatever lies behind the view shows
    // through.
    m_editor->viewport()->setAutoFillBackground(false);
}

bool TextView::isEditable() const
{
    return !m_editor->isReadOnly();
}

void TextView::setEditable(bool editable)
{
    m_editor->setReadOnly(!editable);
    // A delegate that refuses to end leaves the view editing, but read-only.
    if (!editable && m_editing)
        resignFirstResponder();
}

void TextView::boundsSizeChanged(const QSizeF &oldSize)
{
    View::boundsSizeChanged(oldSize);
    // Keeps the editor covering the whole view at an integer size.
    m_editor->setGeometry(QRect(QPoint(), bounds().size().toSize()));
}

bool TextView::becomeFirstResponder()
{
    if (m_editing)
        return true;
    if (m_delegate && !m_delegate->textViewShouldBeginEditing(this))
        return false;
    // Set before setFocus, so the focus-in callback finds editing already begun.
    m_editing = true;
    m_editor->setFocus(Qt::OtherFocusReason);
    if (m_delegate)
        m_delegate->textViewDidBeginEditing(this);
    return true;
}

bool TextView::resignFirstResponder()
{
    if (!m_editing)
        return true;
    if (m_delegate && !m_delegate->textViewShouldEndEditing(this))
        return false;
    endEditing();
    // endEditing has already run, so the focus-out from clearFocus returns at once without asking
    // the delegate again.
    if (m_editor->hasFocus())
        m_editor->clearFocus();
    return true;
}

void TextView::endEditing()
{
    m_editing = false;
    if (m_delegate)
        m_delegate->textViewDidEndEditing(this);
}

void TextView::editorGotFocus()
{
    // A click in the view: it edits only when the delegate lets it.
    if (!m_editing && !becomeFirstResponder())
        m_editor->clearFocus();
}

void TextView::editorLostFocus()
{
    if (!m_editing)
        return;
    if (m_delegate && !m_delegate->textViewShouldEndEditing(this)) {
        m_editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    endEditing();
}

void TextView::editorTextChanged()
{
    if (m_restoring)
        return;
    const QString edited = m_editor->toPlainText();
    // Changes that leave the plain text the same, such as formatting, are ignored.
    if (edited == m_text)
        return;
    const auto [range, replacement] = editBetween(m_text, edited);
    if (m_delegate && !m_delegate->textViewShouldChangeTextInRange(this, range, replacement)) {
        // Refused: the view shows what it held, with the cursor where the edit began.
        m_restoring = true;
        // setPlainText emits textChanged again; the guard turns that call into a no-op.
        m_editor->setPlainText(m_text);
        QTextCursor cursor = m_editor->textCursor();
        // The cursor goes to the start of the refused range, clamped to the old text: refusing
        // "cat" to "cart" puts it at 2.
        cursor.setPosition(std::min<int>(range.location, int(m_text.size())));
        m_editor->setTextCursor(cursor);
        m_restoring = false;
        return;
    }
    m_text = edited;
    foundation::NotificationCenter::defaultCenter().post(QString::fromLatin1(TextDidChangeNotification), this);
    // The delegate hears of the change only after the notification has been posted.
    if (m_delegate)
        m_delegate->textViewDidChange(this);
}

} // namespace ui
