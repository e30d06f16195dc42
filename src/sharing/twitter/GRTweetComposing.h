#pragma once

#include <QString>

class GRTwitterAccountDelegate;
class GRURLShortingProtocol;

// What the tablet's and the phone's tweet composers do alike.
namespace GRTweetComposing {

// The link a shortening works on: the item's link while the text holds it, else the first
// address in the text, else null.
QString currentLink(const QString &text, const QString &itemLink);

// A composer going away stops hearing the Twitter client and drops its shortening under way.
void forgetComposer(GRTwitterAccountDelegate *client, GRURLShortingProtocol *shortening);

} // namespace GRTweetComposing
