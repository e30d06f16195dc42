#pragma once

#include <QImage>
#include <QString>

// What an offer lookup fills in for its caller: the advertised application's name and icon, and
// the referral address that leads to its store page.
struct TallyOfferContainer {
    QString appName;
    QImage appIcon;
    QString referralUrl;
};
