/*
 * Builds the account group's rows: each stored account entry merged over one shared custom-cell
 * template, then a last row carrying only the localized "Add Account" title.
 */
#include "settings/accounts/GRAccountItems.h"

#include "core/GRConfiguration.h"
#include "platform/foundation/StringsTable.h"

GRAccountItems::GRAccountItems()
{
    const QVariantMap row{{QStringLiteral("Type"), QStringLiteral("Custom")},
                          {QStringLiteral("CustomCell"), QStringLiteral("GRAccountTitleCell")}};
    for (const QVariant &entry : GRConfiguration::sharedInstance()->accounts()) {
        QVariantMap account = row;
        // Keys from the stored entry overwrite template keys of the same name.
        account.insert(entry.toMap());
        m_items.append(account);
    }
    QVariantMap add = row;
    add.insert(QStringLiteral("Title"), foundation::localizedString(QStringLiteral("Add Account")));
    m_items.append(add);
}
