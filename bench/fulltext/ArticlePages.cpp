/*
 * Builds four HTML article pages for the full-text benchmarks, each the same on every run. A
 * Writer draws words from a fixed list with a seeded QRandomGenerator. Each block in articlePages
 * makes its own Writer with its own seed, assembles a body from paragraphs, navigation, sidebars,
 * comment threads or inline scripts, and wraps it with page(). Every random call advances that
 * block's one generator, so the order of Writer calls fixes the text. Reordering them keeps each
 * page's shape but changes its words.
 */
#include "ArticlePages.h"

#include <QRandomGenerator>

namespace {

// "the" appears twice in the list, so it is drawn twice as often as any other word.
const QStringList Words = {
    "the", "river", "council", "announced", "on", "tuesday", "that", "a", "new", "bridge", "would", "open",
    "next", "spring", "after", "years", "of", "delays", "residents", "said", "they", "were", "relieved",
    "but", "critics", "pointed", "to", "rising", "costs", "and", "questions", "about", "traffic", "in",
    "the", "old", "town", "where", "narrow", "streets", "already", "struggle", "with", "deliveries",
    "engineers", "expect", "work", "finish", "before", "summer", "festival", "season", "begins",
};

// All methods that produce text share m_random, so what a page says depends on the seed and on the
// order of calls.
class Writer {
public:
    explicit Writer(quint32 seed) : m_random(seed) {}

    QString sentence()
    {
        QString text;
        // bounded(18) returns 0 to 17, so a sentence has 8 to 25 words.
        const int length = 8 + int(m_random.bounded(18));
        for (int i = 0; i < length; ++i)
            text += (i ? " " : "") + Words.at(int(m_random.bounded(Words.size())));
        // The sentence always has at least eight words, so text[0] always exists.
        text[0] = text[0].toUpper();
        // The trailing space separates sentences once they are concatenated, so a paragraph ends
        // in ". </p>".
        return text + ". ";
    }
    QString paragraph(int sentences)
    {
        QString text = "<p>";
        for (int i = 0; i < sentences; ++i)
            text += sentence();
        return text + "</p>\n";
    }
    QString navigation()
    {
        QString nav = "<nav class=\"site-nav\"><ul>";
        // The navigation draws no random numbers, so calling it does not shift the text that
        // follows.
        for (const char *section : {"Home", "World", "Business", "Sport", "Culture", "Opinion", "Weather"})
            nav += QStringLiteral("<li><a href=\"/%1\">%2</a></li>").arg(QString(section).toLower(), section);
        return nav + "</ul></nav>\n";
    }
    QString sidebar(int links)
    {
        QString aside = "<aside class=\"sidebar\"><h3>Most read</h3><ol>";
        for (int i = 0; i < links; ++i)
            aside += QStringLiteral("<li><a href=\"/story/%1\">%2</a></li>").arg(i).arg(sentence());
        return aside + "</ol></aside>\n";
    }
    QString comments(int count)
    {
        QString thread = "<section id=\"comments\"><h3>Comments</h3>";
        for (int i = 0; i < count; ++i)
            thread += QStringLiteral("<div class=\"comment\"><span class=\"author\">reader%1</span>%2</div>").arg(i).arg(paragraph(2));
        return thread + "</section>\n";
    }
    QString script(int lines)
    {
        QString code = "<script>";
        for (int i = 0; i < lines; ++i)
            code += QStringLiteral("window.tracker%1=function(a,b){return (a*%1+b)%%97;};\n").arg(i);
        return code + "</script>\n";
    }

private:
    QRandomGenerator m_random;
};

QString page(const QString &head, const QString &body)
{
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">" + head + "</head><body>" + body + "</body></html>";
}

} // namespace

// Returns the pages in the order news, blog, long-read, script-heavy. Their names become the
// suffixes of the registered benchmark names.
QList<ArticlePage> articlePages()
{
    QList<ArticlePage> pages;
    {
        Writer w(1);
        QString article = "<article><h1>Bridge to open next spring</h1><p class=\"byline\">By Ann Writer</p>";
        // Twelve paragraphs of four sentences each.
        for (int i = 0; i < 12; ++i)
            article += w.paragraph(4);
        // The navigation and sidebar are called after the article text, so they take later numbers
        // from seed 1's sequence.
        pages.append({"news", page("<title>Bridge to open next spring</title><link rel=\"stylesheet\" href=\"/site.css\">",
                                   w.navigation() + "<div class=\"layout\">" + article + "</article>" + w.sidebar(15)
                                       + "</div><footer>Copyright Example News</footer>")});
    }
    {
        Writer w(2);
        QString post = "<div class=\"post\"><h2>What I learned building a boat</h2>";
        for (int i = 0; i < 20; ++i)
            post += w.paragraph(5);
        // The 150 comments of two sentences each make the thread outweigh the post.
        pages.append({"blog", page("<title>Building a boat</title>", w.navigation() + post + "</div>" + w.comments(150))});
    }
    {
        Writer w(3);
        QString longRead = "<article><h1>The long history of the river</h1>";
        for (int i = 0; i < 160; ++i) {
            longRead += w.paragraph(6);
            // A figure follows paragraphs 0, 20, 40 … 140, which gives eight figures.
            if (i % 20 == 0)
                longRead += QStringLiteral("<figure><img src=\"/images/%1.jpg\" width=\"800\" height=\"600\"><figcaption>%2</figcaption></figure>")
                                .arg(i).arg(w.sentence());
            // A single table follows the 81st paragraph.
            if (i == 80) {
                longRead += "<table><tr><th>Year</th><th>Flood level</th></tr>";
                // The years run from 1900 to 1995 in steps of 5, giving 20 rows. The level is year
                // % 7, so 1905 gives "1 m".
                for (int year = 1900; year < 2000; year += 5)
                    longRead += QStringLiteral("<tr><td>%1</td><td>%2 m</td></tr>").arg(year).arg(year % 7);
                longRead += "</table>";
            }
        }
        pages.append({"long-read", page("<title>The long history of the river</title>",
                                        w.navigation() + longRead + "</article>" + w.sidebar(40) + w.comments(40))});
    }
    {
        Writer w(4);
        QString heavy;
        // The 30 blocks each carry a 60-line script, a style rule and an ad frame.
        for (int i = 0; i < 30; ++i)
            heavy += w.script(60) + "<style>.ad" + QString::number(i) + "{width:300px;height:250px}</style>"
                + "<div class=\"ad\"><iframe src=\"http://ads.example.com/slot/" + QString::number(i) + "\"></iframe></div>";
        QString article = "<div id=\"story\"><h1>Markets close higher</h1>";
        for (int i = 0; i < 25; ++i)
            article += w.paragraph(4);
        // The same heavy string goes in both before and after the article. The head also gets a
        // 400-line script.
        pages.append({"script-heavy", page("<title>Markets close higher</title>" + w.script(400),
                                           w.navigation() + heavy + article + "</div>" + heavy + w.sidebar(25))});
    }
    return pages;
}
