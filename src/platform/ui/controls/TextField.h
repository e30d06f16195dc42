#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/TextFieldDelegate.h"
#include "platform/ui/drawing/Image.h"

#include <QFont>
#include <QPointer>

class QLineEdit;

namespace ui {


enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class KeyboardType { Default, ASCIICapable, EmailAddress, URL, NumberPad };
enum class ReturnKeyType { Default, Go, Next, Done, Search, Send };
enum class TextAutocapitalization { None, Words, Sentences, AllCharacters };

// One line of editable text on Qt's line edit: a placeholder, a background picture, a view at the
// left, a clear button, secure entry, a font that shrinks to a minimum to fit, and a delegate that
// is asked before editing begins or ends, before every change of the text (typed, pasted, deleted,
// cleared or composed by an input method) and when Return is pressed. Only one field edits at a
// time: the one that is first responder. Changes made by the user are posted as
// TextDidChangeNotification with the field as object; setText() posts nothing.
class TextField : public Control
{
    Q_OBJECT
public:
    static constexpr const char *TextDidChangeNotification = "UITextFieldTextDidChangeNotification";
    // The clear button's square at the right of the text.
    static constexpr qreal kClearButtonWidth = 29;

    explicit TextField(const QRectF &frame = QRectF());
    ~TextField() override;

    TextFieldDelegate *delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate *delegate) { m_delegate = delegate; }

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    Qt::Alignment textAlignment() const;
    void setTextAlignment(Qt::Alignment alignment);
    Image background() const { return m_background; }
    void setBackground(const Image &image);

    View *leftView() const { return m_leftView; }
    // The field keeps the view as a subview and deletes it with itself.
    void setLeftView(View *view);
    TextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(TextFieldViewMode mode);
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode);
    Button *clearButton() const { return m_clearButton; }

    bool isSecureTextEntry() const;
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    TextAutocapitalization autocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(TextAutocapitalization type) { m_autocapitalization = type; }
    bool autocorrects() const { return m_autocorrects; }
    void setAutocorrects(bool autocorrects) { m_autocorrects = autocorrects; }
    // Return does nothing while the field is empty.
    bool enablesReturnKeyAutomatically() const { return m_returnNeedsText; }
    void setEnablesReturnKeyAutomatically(bool on) { m_returnNeedsText = on; }
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFont; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    qreal minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(qreal size);
    // The font the text shows in now: smaller than font() when it shrank to fit.
    QFont fontInUse() const;

    bool isEditing() const { return m_editing; }
    bool isFirstResponder() const { return m_editing; }
    // Asks the delegate first; the field that was editing is asked to end first. False when refused.
    bool becomeFirstResponder();
    bool resignFirstResponder();

    // The parts of the field, in its own coordinates.
    QRectF textRect() const;
    QRectF leftViewRect() const;
    QRectF clearButtonRect() const;

    // The line edit that takes the keys; tests type into it.
    QLineEdit *editor() const;

    void layoutSubviews() override;
    void setEnabled(bool enabled) override;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;
    void boundsSizeChanged(const QSizeF &oldSize) override;

private:
    class Editor;
    friend class Editor;

    // The line edit's text became `edited` by the user.
    void editorTextEdited(const QString &edited);
    // Applies an edit that the delegate allowed; false when it refused.
    bool changeText(const QString &edited);
    void editorGotFocus();
    void editorLostFocus();
    void returnPressed();
    void clearButtonTapped();
    void endEditing();
    void updateOverlays();
    void applyPalette();
    static bool shows(TextFieldViewMode mode, bool editing);

    Editor *m_editor;
    QPointer<Button> m_clearButton;
    QPointer<View> m_leftView;
    TextFieldDelegate *m_delegate = nullptr;
    QString m_text;
    QFont m_font;
    QColor m_textColor = Qt::black;
    Image m_background;
    TextFieldViewMode m_leftViewMode = TextFieldViewMode::Never;
    TextFieldViewMode m_clearButtonMode = TextFieldViewMode::Never;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    TextAutocapitalization m_autocapitalization = TextAutocapitalization::Sentences;
    bool m_autocorrects = true;
    bool m_returnNeedsText = false;
    bool m_adjustsFont = false;
    qreal m_minimumFontSize = 0;
    bool m_editing = false;
};

} // namespace ui
