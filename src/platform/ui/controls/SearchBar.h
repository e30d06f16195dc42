#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/SearchBarDelegate.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextFieldDelegate.h"
#include "platform/ui/views/View.h"

#include <QPointer>

namespace ui {

enum class SearchBarStyle { Default, Black, BlackTranslucent };

// A bar of search text: a rounded field with a magnifier and a clear button on the bar's own
// background, and an optional Cancel button at the right. Return is the search key and goes to
// the delegate. The background is a subview of its own, so an owner that paints the bar itself
// can take it away.
class SearchBar : public View, private TextFieldDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 44;

    explicit SearchBar(const QRectF &frame = QRectF(0, 0, 320, kHeight));
    ~SearchBar() override;

    SearchBarDelegate *delegate() const;
    void setDelegate(SearchBarDelegate *delegate);

    QString text() const;
    // Tells the delegate nothing.
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    SearchBarStyle barStyle() const { return m_style; }
    void setBarStyle(SearchBarStyle style);
    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows);
    bool autocorrects() const;
    void setAutocorrects(bool autocorrects);
    bool capitalizesAutomatically() const;
    void setCapitalizesAutomatically(bool capitalizes);

    bool isFirstResponder() const;
    bool becomeFirstResponder();
    bool resignFirstResponder();

    TextField *textField() const { return m_field; }
    Button *cancelButton() const { return m_cancel; }
    // The bar's own background, null once taken away.
    View *backgroundView() const { return m_background; }

    void layoutSubviews() override;

private:
    class Background;

    bool textFieldShouldBeginEditing(TextField *) override;
    bool textFieldShouldReturn(TextField *) override;

    SearchBarDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
    SearchBarStyle m_style = SearchBarStyle::Default;
    bool m_showsCancel = false;
    QPointer<View> m_background;
    QPointer<TextField> m_field;
    QPointer<Button> m_cancel;
    foundation::NotificationCenter::ObserverToken m_changes = 0;
};

} // namespace ui
