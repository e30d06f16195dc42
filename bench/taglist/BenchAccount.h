#pragma once

#include <QString>

class GRAccount;

// The account a benchmark works with, made current as a launch finds it, and closed again as
// the application leaves it.
namespace benchaccount {

inline const QString Password = QStringLiteral("secret");

// Configures the account when needed and opens its store as the current account.
GRAccount *open(const QString &email);
// Ends the current account and closes its store.
void close();
// Closes the account when it is current and removes its files, so the next open starts afresh.
void removeFiles(const QString &email);

} // namespace benchaccount
