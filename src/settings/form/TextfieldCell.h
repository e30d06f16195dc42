#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/TextFieldDelegate.h"
#include "settings/form/SettingsCell.h"
#include "platform/ui/controls/TextField.h"

// A text row: the title and an inline text field whose text, trimmed unless the specifier says
// "DontTrimText", is the row's value as the user types. A single space typed first is refused
// unless "AllowLeadingSpaces"; "PlaceHolder", "IsSecure" and "DontAllowEmptyText" shape the field.
// Every text row gives up its keyboard when ResignResponderNotification is posted.
class TextfieldCell : public SettingsCell, private ui::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString ResignResponderNotification = QStringLiteral("kResignTextfieldCellResponder");

    explicit TextfieldCell(const QString &reuseIdentifier);
    ~TextfieldCell() override;

    ui::TextField *valuetextfield() const { return m_valuetextfield; }

    void setConfiguration(const QVariantMap &configuration) override;
    void setValue(const QVariant &value) override;

private:
    bool textFieldShouldChangeCharactersInRange(ui::TextField *field, const ui::TextRange &range,
                                                const QString &text) override;
    void textFieldDidEndEditing(ui::TextField *field) override;
    bool textFieldShouldReturn(ui::TextField *field) override;
    QString trimmedUnlessKept(const QString &text) const;
    bool specifierFlag(const QString &key) const;

    QPointer<ui::TextField> m_valuetextfield;
    foundation::NotificationCenter::ObserverToken m_resignToken = 0;
};
