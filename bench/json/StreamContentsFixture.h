#pragma once

#include <QByteArray>

// A Google Reader stream-contents reply of the given number of items, shaped like the
// service's: item ids, feed origins, state categories, time stamps as strings and
// HTML summaries of a few kilobytes with escaped quotes and non-ASCII text.
// The same count always gives the same bytes.
QByteArray makeStreamContentsReply(int itemCount);
