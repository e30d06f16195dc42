/*
 * Builds an HTML news page with six numbered copies of the paragraph (the paragraph followed by 0
 * to 5) and the headline in both title and h1. A relative link sits inside the article, with
 * navigation, comments and a footer around it, so extraction tests can check what is kept and what
 * is dropped.
 */
#include "reading/offline/ArticlePage.h"

QString articlePage(const QString &headline, const QString &paragraph, const QString &head)
{
    QString body;
    for (int i = 0; i < 6; ++i)
        body += QStringLiteral("<p>%1 %2</p>").arg(paragraph).arg(i);
    return QStringLiteral(
               "<!DOCTYPE html><html><head>%1<title>%2 - Example News</title></head><body>"
               "<nav class=\"menu\"><a href=\"/\">Front page</a> <a href=\"/world\">World</a> <a href=\"/sport\">Sport</a></nav>"
               "<div id=\"main\"><article><h1>%2</h1>%3<p>Read <a href=\"/more/story\">the rest of the story</a>.</p>"
               "</article></div>"
               "<aside class=\"comments\"><div class=\"comment\">First!</div></aside>"
               "<footer class=\"footer\">Copyright Example News. All rights reserved.</footer>"
               "</body></html>")
        .arg(head, headline, body);
}
