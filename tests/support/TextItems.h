#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

class FakeGoogleReader;

// Adds `count` unread items to a feed of the fake service, each with a few kilobytes of text, so
// that a store holding them is large enough to have a middle; the feed's unread count follows.
// Answers their ids, newest first.
QStringList addTextItems(FakeGoogleReader &reader, const QString &feed, int count);

} // namespace testsupport
