#pragma once

#include <QList>
#include <QString>

// An account as a sign-in leaves it, for the application a test (or the demo) starts next in the
// same home.

struct SignedInFeed {
    QString id;
    QString title;
    bool downloadsFullText = false; // switched on under Full Text by Subscription
};

// Stores the account's entry and makes it current: the settings set from now on are its own.
void makeAccountCurrent(const QString &email, const QString &password);
// Marks the current account's store valid, with the feeds in it as the subscription list would
// have made them, and puts settings and store on disk, closed for the application to open. False
// when the store cannot be opened.
bool storeSignedInAccount(const QList<SignedInFeed> &feeds);
