#pragma once

#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextViewDelegate.h"
#include "platform/ui/views/View.h"

#include <QFont>

class QPlainTextEdit;

namespace ui {

// Several lines of editable text on Qt's plain text editor, wrapped at the view's width and
// scrolled inside it. Like the text field, it asks its delegate before editing begins or ends
// and before every change of the text (a refused change leaves the text as it was). Changes made
// by the user are posted as TextDidChangeNotification with the view as object and told to the
// delegate; setText() posts nothing.
class TextView : public View
{
    Q_OBJECT
public:
    static constexpr const char *TextDidChangeNotification = "UITextViewTextDidChangeNotification";

    explicit TextView(const QRectF &frame = QRectF());
    ~TextView() override;

    TextViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TextViewDelegate *delegate) { m_delegate = delegate; }

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    bool isEditable() const;
    void setEditable(bool editable);

    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    TextAutocapitalization autocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(TextAutocapitalization type) { m_autocapitalization = type; }
    bool enablesReturnKeyAutomatically() const { return m_returnNeedsText; }
    void setEnablesReturnKeyAutomatically(bool on) { m_returnNeedsText = on; }

    bool isFirstResponder() const { return m_editing; }
    // Asks the delegate first. False when refused.
    bool becomeFirstResponder();
    bool resignFirstResponder();

    // The editor that takes the keys; tests type into it.
    QPlainTextEdit *editor() const;

protected:
    void boundsSizeChanged(const QSizeF &oldSize) override;

private:
    class Editor;
    friend class Editor;

    void editorTextChanged();
    void editorGotFocus();
    void editorLostFocus();
    void endEditing();
    void applyPalette();

    Editor *m_editor;
    TextViewDelegate *m_delegate = nullptr;
    QString m_text;
    QColor m_textColor = Qt::black;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    TextAutocapitalization m_autocapitalization = TextAutocapitalization::Sentences;
    bool m_returnNeedsText = false;
    bool m_editing = false;
    bool m_restoring = false;
};

} // namespace ui
