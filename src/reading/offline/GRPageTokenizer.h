#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <optional>

// Finds the tags of a page as a browser's tokenizer reads them: a tag's name runs until
// whitespace, "/" or ">"; a quoted attribute value may hold ">"; comments, doctypes and "<?...>"
// hold no tags; the text of a script, a style sheet, a frame, a title, a text area and the other
// elements whose content is text runs to the first end tag of its own name (a script's with the
// browser's rules for "<!--" inside it). Every character is read a bounded number of times, so a
// hostile page costs no more than its length. (Markup inside SVG or MathML is read as HTML.)
class GRPageTokenizer {
public:
    struct Tag {
        bool isEnd = false;
        QStringView name; // as written
        qsizetype begin = 0; // at its "<"
        qsizetype end = 0;   // just past its ">"

        // Names compare as the browser compares them: ASCII letters without case, nothing else.
        bool is(QLatin1StringView other) const;
    };

    explicit GRPageTokenizer(QStringView page) : m_page(page) {}

    // The next start or end tag; nothing once the page ends (a tag cut short by the end is none).
    std::optional<Tag> nextTag();

private:
    enum class Content { Markup, Text, Script, RestOfPage };

    std::optional<Tag> tagAt(qsizetype open, bool isEnd);
    // Where the end tag of the element whose text is being read opens, if it ever does.
    std::optional<qsizetype> endOfText() const;
    std::optional<qsizetype> endOfScript() const;
    bool isEndTagOf(qsizetype at, QLatin1StringView name) const;
    bool isStartTagOf(qsizetype at, QLatin1StringView name) const;
    qsizetype endOfComment(qsizetype from) const;
    qsizetype endOfBogusComment(qsizetype from) const;
    std::optional<qsizetype> endOfTag(qsizetype from) const;

    QStringView m_page;
    qsizetype m_at = 0;
    Content m_content = Content::Markup;
    QLatin1StringView m_textElement; // whose text is being read
};
