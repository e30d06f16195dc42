#pragma once

#include <QByteArray>
#include <QString>

// A web page the way news sites send them: navigation, an article of several paragraphs with a
// relative link, comments and a footer. `head` goes into the page's head.
QString articlePage(const QString &headline, const QString &paragraph, const QString &head = {});
