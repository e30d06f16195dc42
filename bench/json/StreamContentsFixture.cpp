/*
 * Generates a stream-contents JSON reply with itemCount items for the JSON parse benchmarks. Every
 * helper draws from one generator with a fixed seed, in call order, so a given count always yields
 * the same bytes. Items run from newest to oldest, with timestamps stepping back by a random
 * amount each time. The summary HTML is written already escaped, so it can be pasted straight into
 * a JSON string.
 */
#include "StreamContentsFixture.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace {

// The accented words put multi-byte UTF-8 into the reply. Only the first eight are used as labels.
const char *const kWords[] = {
    "reader",  "feed",    "update", "release", "kernel",  "privacy", "market", "design",
    "tablet",  "network", "coffee", "weather", "science", "garden",  "music",  "library",
    "café",    "naïve",   "über",   "résumé",  "data",    "cloud",   "open",   "source",
};

QByteArray words(QRandomGenerator &random, int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ' ';
        // Each word is one of the 24 list entries, picked uniformly.
        text += kWords[random.bounded(int(std::size(kWords)))];
    }
    return text;
}

QByteArray hex(QRandomGenerator &random, int digits)
{
    QByteArray text;
    // One draw per digit, indexing the 16 hex characters.
    for (int i = 0; i < digits; ++i)
        text += "0123456789abcdef"[random.bounded(16)];
    return text;
}

// A few kilobytes of feed HTML as the service escapes it inside a JSON string.
QByteArray summary(QRandomGenerator &random, const QByteArray &site)
{
    QByteArray html;
    // Four to eight paragraphs.
    const int paragraphs = 4 + random.bounded(5);
    for (int p = 0; p < paragraphs; ++p) {
        // Each paragraph opens with 40 to 79 words.
        html += "<p>" + words(random, 40 + random.bounded(40));
        // In the output, \\\" becomes \", a quote escaped for a JSON string.
        html += " <a href=\\\"http://" + site + "/" + hex(random, 8) + ".html\\\">" + words(random, 3) + "</a>";
        html += " \\u2014 " + words(random, 30) + ".</p>\\n";
        // Roughly one paragraph in three gets an image.
        if (random.bounded(3) == 0)
            html += "<img src=\\\"http://" + site + "/images/" + hex(random, 12)
                + ".jpg\\\" width=\\\"400\\\" height=\\\"300\\\" alt=\\\"\\\">\\n";
    }
    html += "<div class=\\\"feedflare\\\"><a href=\\\"http://feeds.feedburner.com/~ff/" + site
        + "?a=" + hex(random, 10) + "\\\"><img src=\\\"http://feeds.feedburner.com/~ff/" + site
        + "?d=" + hex(random, 10) + "\\\" border=\\\"0\\\"></img></a></div>";
    return html;
}

} // namespace

QByteArray makeStreamContentsReply(int itemCount)
{
    // The fixed seed makes the reply the same on every run.
    QRandomGenerator random(20110315);
    const QByteArray user = "12345678901234567890";
    QByteArray json = "{\"direction\":\"ltr\",\"id\":\"user/" + user
        + "/state/com.google/reading-list\",\"title\":\"Reading list\",\"self\":[{\"href\":"
          "\"https://www.google.com/reader/api/0/stream/contents/user/-/state/com.google/reading-list"
          "?n=1000\"}],\"author\":\"Jane\",\"updated\":1300172400,\"continuation\":\"CLbO2YfzuKQC\","
          "\"items\":[";
    // Timestamps are kept in microseconds. Each item steps back 0 to 4,999,999,999 µs, which is
    // under 5,000 seconds.
    qint64 usec = 1300172400000000;
    for (int i = 0; i < itemCount; ++i) {
        const QByteArray site = "blog" + QByteArray::number(random.bounded(60)) + ".example.com";
        usec -= random.bounded(qint64(5'000'000'000));
        if (i)
            json += ',';
        json += "{\"crawlTimeMsec\":\"" + QByteArray::number(usec / 1000) + "\",\"timestampUsec\":\""
            + QByteArray::number(usec) + "\",\"id\":\"tag:google.com,2005:reader/item/" + hex(random, 16)
            + "\",\"categories\":[\"user/" + user + "/state/com.google/reading-list\",\"user/" + user
            + "/state/com.google/fresh\"";
        // About half the items are read and a quarter starred.
        if (random.bounded(2))
            json += ",\"user/" + user + "/state/com.google/read\"";
        if (random.bounded(4) == 0)
            json += ",\"user/" + user + "/state/com.google/starred\"";
        // The label comes from the first eight words only.
        json += ",\"user/" + user + "/label/" + kWords[random.bounded(8)] + "\"";
        // published and updated are whole seconds (usec / 1,000,000), while crawlTimeMsec above is
        // usec / 1,000.
        json += "],\"title\":\"" + words(random, 6) + "\",\"published\":" + QByteArray::number(usec / 1000000)
            + ",\"updated\":" + QByteArray::number(usec / 1000000) + ",\"alternate\":[{\"href\":\"http://"
            + site + "/2011/03/" + hex(random, 6) + ".html\",\"type\":\"text/html\"}],"
            + "\"summary\":{\"direction\":\"ltr\",\"content\":\"" + summary(random, site) + "\"},"
            + "\"author\":\"" + words(random, 2) + "\",\"likingUsers\":[],\"comments\":[],\"annotations\":[],"
            + "\"origin\":{\"streamId\":\"feed/http://" + site + "/feed\",\"title\":\"" + words(random, 2)
            + "\",\"htmlUrl\":\"http://" + site + "/\"}}";
    }
    json += "]}";
    return json;
}
