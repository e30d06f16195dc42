/*
 * Makes a text-entry row whose value view is a text field with this cell as its delegate. Each
 * keystroke stores the edited, trimmed text as the row's value. Ending an edit writes the trimmed
 * text back into the field. Return or the resign notification dismisses the keyboard. The
 * constructor subscribes to that notification, and the destructor unsubscribes and detaches the
 * delegate before the cell goes.
 */
#include "settings/form/TextfieldCell.h"

#include "platform/foundation/Value.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/Label.h"

TextfieldCell::TextfieldCell(const QString &reuseIdentifier) : SettingsCell(reuseIdentifier, Parts::TitleAndValueLabel)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Made with zero width so the base layout stretches it from the title; its top 11 and height
    // 25 become the kept frame once cellDidInit runs.
    m_valuetextfield = new ui::TextField(QRectF(0, 11, 0, 25));
    m_valuetextfield->setReturnKeyType(ui::ReturnKeyType::Done);
    m_valuetextfield->setAutocorrects(false);
    m_valuetextfield->setAutocapitalizationType(ui::TextAutocapitalization::None);
    // The label's colour and font are copied before setValueView below deletes that label.
    m_valuetextfield->setTextColor(valuelabel()->textColor());
    m_valuetextfield->setFont(valuelabel()->font());
    m_valuetextfield->setAdjustsFontSizeToFitWidth(false);
    m_valuetextfield->setDelegate(this);
    setValueView(m_valuetextfield);
    m_resignToken = foundation::NotificationCenter::defaultCenter().addObserver(
        ResignResponderNotification, nullptr, [this](const foundation::Notification &) {
            if (m_valuetextfield)
                m_valuetextfield->resignFirstResponder();
        });
}

TextfieldCell::~TextfieldCell()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_resignToken);
    if (m_valuetextfield)
        m_valuetextfield->setDelegate(nullptr);
}

bool TextfieldCell::specifierFlag(const QString &key) const
{
    return foundation::boolValue(configuration().value(key));
}

void TextfieldCell::setConfiguration(const QVariantMap &configuration)
{
    SettingsCell::setConfiguration(configuration);
    m_valuetextfield->setPlaceholder(configuration.value(QStringLiteral("PlaceHolder")).toString());
    // With "DontAllowEmptyText" set, the Return key is enabled only while there is text.
    m_valuetextfield->setEnablesReturnKeyAutomatically(specifierFlag(QStringLiteral("DontAllowEmptyText")));
    m_valuetextfield->setSecureTextEntry(specifierFlag(QStringLiteral("IsSecure")));
}

void TextfieldCell::setValue(const QVariant &value)
{
    SettingsCell::setValue(value);
    m_valuetextfield->setText(foundation::stringValue(value));
}

QString TextfieldCell::trimmedUnlessKept(const QString &text) const
{
    return specifierFlag(QStringLiteral("DontTrimText")) ? text : text.trimmed();
}

bool TextfieldCell::textFieldShouldChangeCharactersInRange(ui::TextField *field, const ui::TextRange &range,
                                                          const QString &text)
{
    // Only a single space typed at the very start is refused; a space after other text or a pasted
    // " x" passes.
    if (text == QLatin1String(" ") && range.location == 0 && !specifierFlag(QStringLiteral("AllowLeadingSpaces")))
        return false;
    // The field has not changed yet when its delegate is asked, so the value is built from its
    // text with the edit applied.
    const QString changed = QString(field->text()).replace(range.location, range.length, text);
    // Stored through the base, so the field is not rewritten mid-edit. Once the row holds a value,
    // each keystroke is recorded as a change.
    SettingsCell::setValue(trimmedUnlessKept(changed));
    return true;
}

void TextfieldCell::textFieldDidEndEditing(ui::TextField *field)
{
    const QString text = trimmedUnlessKept(field->text());
    // The trimming shows in the field only when editing ends; while typing, only the stored value
    // is trimmed.
    field->setText(text);
    SettingsCell::setValue(text);
}

bool TextfieldCell::textFieldShouldReturn(ui::TextField *field)
{
    field->resignFirstResponder();
    return false;
}
