#pragma once

#include <QString>
#include <QStringList>

// Article pages shaped like the ones feeds link to, made the same way every time: a news page
// with navigation and a sidebar, a blog post with a long comment thread, a long read with
// figures and a table, and a page heavy with inline scripts, styles and advertising frames.
struct ArticlePage {
    QString name;
    QString html;
};

QList<ArticlePage> articlePages();
