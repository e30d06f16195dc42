/*
 * Walks an HTML page from tag to tag the way a browser's tokenizer reads it: comments, bogus
 * comments, "<!" and "<?" constructs, and stray "<" characters are skipped. m_content decides how
 * the next call reads. In Markup it looks for the next "<"; after a script start tag or a start
 * tag from textElements it jumps straight to that element's end tag; RestOfPage stops everything.
 * Each Tag holds a view of its name inside the page, plus the offsets of its "<" and just past its
 * ">". m_at only moves forward.
 */
#include "reading/offline/GRPageTokenizer.h"

#include <array>

namespace {

// Elements whose content the browser reads as text up to their own end tag (scripts have rules
// of their own; "plaintext" never ends).
constexpr std::array<QLatin1StringView, 7> textElements = {
    QLatin1StringView("style"),   QLatin1StringView("iframe"),   QLatin1StringView("xmp"),
    QLatin1StringView("noembed"), QLatin1StringView("noframes"), QLatin1StringView("title"),
    QLatin1StringView("textarea")};
constexpr QLatin1StringView scriptName("script");

// Tab, line feed, form feed, carriage return and space; vertical tab is not among them.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A tag name runs until one of these characters, as in "<br/>" or "<p>".
bool endsName(QChar c)
{
    return isSpace(c) || c == u'/' || c == u'>';
}

// Qt's comparison without case folds beyond ASCII (a long s matches "s"); the browser's does not.
bool sameName(QStringView name, QLatin1StringView lowerCaseName)
{
    // `lowerCaseName` must already be lower case. For example, "SCRIPT" matches "script", but a
    // name spelled with a long s never does.
    if (name.size() != lowerCaseName.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t c = name.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            c += u'a' - u'A';
        if (c != lowerCaseName.at(i).unicode())
            return false;
    }
    return true;
}

} // namespace

bool GRPageTokenizer::Tag::is(QLatin1StringView other) const
{
    return sameName(name, other);
}

std::optional<GRPageTokenizer::Tag> GRPageTokenizer::nextTag()
{
    const qsizetype size = m_page.size();
    switch (m_content) {
    case Content::RestOfPage:
        return std::nullopt;
    case Content::Text:
    case Content::Script: {
        // The element's content is skipped whole, and the next tag returned is its end tag. When
        // there is no end tag, the content runs to the end of the page and nothing follows.
        const std::optional<qsizetype> close = m_content == Content::Script ? endOfScript() : endOfText();
        m_content = Content::Markup;
        if (close)
            return tagAt(*close, true);
        m_content = Content::RestOfPage;
        return std::nullopt;
    }
    case Content::Markup:
        break;
    }
    // Each pass moves m_at past `open`, so the loop always advances. For example, "<a" is a start
    // tag, "</3" a bogus comment, "<!DOCTYPE" a bogus comment, and "< b" plain text.
    for (qsizetype open = m_page.indexOf(u'<', m_at); open >= 0; open = m_page.indexOf(u'<', m_at)) {
        const QChar next = open + 1 < size ? m_page.at(open + 1) : QChar();
        if (isAsciiLetter(next))
            return tagAt(open, false);
        if (next == u'/') {
            const QChar first = open + 2 < size ? m_page.at(open + 2) : QChar();
            if (isAsciiLetter(first))
                return tagAt(open, true);
            if (first == u'>')
                m_at = open + 3; // "</>" is nothing at all
            else if (open + 2 == size)
                m_at = size;
            else
                m_at = endOfBogusComment(open + 2);
        } else if (next == u'!') {
            m_at = m_page.sliced(open).startsWith(u"<!--") ? endOfComment(open + 4) : endOfBogusComment(open + 2);
        } else if (next == u'?') {
            // The bogus comment starts at the "?" itself, so "<?>" ends at its ">".
            m_at = endOfBogusComment(open + 1);
        } else {
            m_at = open + 1; // a "<" that opens nothing is text
        }
    }
    m_content = Content::RestOfPage;
    return std::nullopt;
}

std::optional<GRPageTokenizer::Tag> GRPageTokenizer::tagAt(qsizetype open, bool isEnd)
{
    const qsizetype nameBegin = open + (isEnd ? 2 : 1);
    qsizetype nameEnd = nameBegin;
    // A name cut off by the page's end still ends there; endOfTag then finds no ">".
    while (nameEnd < m_page.size() && !endsName(m_page.at(nameEnd)))
        ++nameEnd;
    const std::optional<qsizetype> end = endOfTag(nameEnd);
    if (!end) {
        // The browser drops a tag the page ends in.
        m_content = Content::RestOfPage;
        return std::nullopt;
    }
    const Tag tag{isEnd, m_page.sliced(nameBegin, nameEnd - nameBegin), open, *end};
    // Reading continues after the ">", so a text element's content starts exactly at m_at.
    m_at = *end;
    if (isEnd)
        return tag;
    if (tag.is(scriptName)) {
        m_content = Content::Script;
    } else if (tag.is(QLatin1StringView("plaintext"))) {
        m_content = Content::RestOfPage;
    } else {
        // The names are distinct, so at most one of them matches.
        for (const QLatin1StringView name : textElements) {
            if (tag.is(name)) {
                m_content = Content::Text;
                m_textElement = name;
            }
        }
    }
    return tag;
}

std::optional<qsizetype> GRPageTokenizer::endOfText() const
{
    // For example, in "<title>a</b></title>" the "</b>" is passed over and the search stops at
    // "</title>".
    for (qsizetype at = m_page.indexOf(u"</", m_at); at >= 0; at = m_page.indexOf(u"</", at + 2)) {
        if (isEndTagOf(at, m_textElement))
            return at;
    }
    return std::nullopt;
}

// Inside "<!--" a "<script" hides the next "</script>", which only ends that inner script, until
// "-->": old pages write scripts so.
std::optional<qsizetype> GRPageTokenizer::endOfScript() const
{
    enum class State { Plain, Escaped, DoubleEscaped };
    State state = State::Plain;
    int dashes = 0; // in a row, in an escaped state
    for (qsizetype at = m_at; at < m_page.size(); ++at) {
        const QChar c = m_page.at(at);
        if (state == State::Plain) {
            if (c != u'<')
                continue;
            if (isEndTagOf(at, scriptName))
                return at;
            if (m_page.sliced(at).startsWith(u"<!--")) {
                state = State::Escaped;
                // At most one "-" has been counted in the escaped state when its ">" is seen, yet
                // two are needed to leave it: starting at 2 lets "<!-->" close at once.
                dashes = 2; // "<!-->" ends at once
                // Together with the loop's increment, this steps past "<!--".
                at += 3;
            }
            continue;
        }
        if (c == u'-') {
            ++dashes;
            continue;
        }
        if (c == u'>' && dashes >= 2)
            state = State::Plain;
        dashes = 0;
        if (c != u'<')
            continue;
        if (state == State::Escaped && isEndTagOf(at, scriptName))
            return at;
        if (state == State::Escaped && isStartTagOf(at, scriptName)) {
            state = State::DoubleEscaped;
            // Skips "script" after the "<", so the inner start tag is not read again.
            at += scriptName.size();
        } else if (state == State::DoubleEscaped && isEndTagOf(at, scriptName)) {
            state = State::Escaped;
            // Skips "/script", one character longer than the name.
            at += scriptName.size() + 1;
        }
    }
    return std::nullopt;
}

bool GRPageTokenizer::isEndTagOf(qsizetype at, QLatin1StringView name) const
{
    // The end-tag check needs one more character after the name, so "</style" at the very end of a
    // page is not an end tag; in "</style>" that character is the ">".
    const qsizetype after = at + 2 + name.size();
    return after < m_page.size() && m_page.at(at) == u'<' && m_page.at(at + 1) == u'/'
        && sameName(m_page.sliced(at + 2, name.size()), name) && endsName(m_page.at(after));
}

bool GRPageTokenizer::isStartTagOf(qsizetype at, QLatin1StringView name) const
{
    const qsizetype after = at + 1 + name.size();
    return after < m_page.size() && m_page.at(at) == u'<' && sameName(m_page.sliced(at + 1, name.size()), name)
        && endsName(m_page.at(after));
}

// A comment ends at "-->" or "--!>", and one that is only "<!-->" or "<!--->" at once; one that
// never ends takes the rest of the page.
qsizetype GRPageTokenizer::endOfComment(qsizetype from) const
{
    // `from` is just past "<!--". For example, "<!-->" ends at from + 1 and "<!--->" at from + 2.
    const QStringView rest = m_page.sliced(from);
    if (rest.startsWith(u'>'))
        return from + 1;
    if (rest.startsWith(u"->"))
        return from + 2;
    // The search resumes one character on, so in "--->" the pair that touches the ">" is found.
    for (qsizetype dashes = m_page.indexOf(u"--", from); dashes >= 0; dashes = m_page.indexOf(u"--", dashes + 1)) {
        const QStringView after = m_page.sliced(dashes + 2);
        if (after.startsWith(u'>'))
            return dashes + 3;
        if (after.startsWith(u"!>"))
            return dashes + 4;
    }
    return m_page.size();
}

qsizetype GRPageTokenizer::endOfBogusComment(qsizetype from) const
{
    // A bogus comment that is never closed takes the rest of the page.
    const qsizetype close = m_page.indexOf(u'>', from);
    return close < 0 ? m_page.size() : close + 1;
}

// Past the ">" that ends the tag whose name ends at `from`: one inside an attribute value quoted
// right after its "=" does not.
std::optional<qsizetype> GRPageTokenizer::endOfTag(qsizetype from) const
{
    enum class State { BeforeName, Name, AfterName, BeforeValue, Quoted, Unquoted };
    State state = State::BeforeName;
    QChar quote;
    for (qsizetype at = from; at < m_page.size(); ++at) {
        const QChar c = m_page.at(at);
        if (state == State::Quoted) {
            // A quoted value is left only at its own quote character. For example, `<a
            // title="x>y">` ends after the last ">", while `<a b=x>y>` ends after the first one.
            if (c == quote)
                state = State::BeforeName;
            continue;
        }
        if (c == u'>')
            return at + 1;
        switch (state) {
        case State::BeforeName:
            if (!isSpace(c) && c != u'/')
                state = State::Name; // "=" here begins a name
            break;
        case State::Name:
            if (isSpace(c))
                state = State::AfterName;
            else if (c == u'/')
                state = State::BeforeName;
            else if (c == u'=')
                state = State::BeforeValue;
            break;
        case State::AfterName:
            if (c == u'=')
                state = State::BeforeValue;
            else if (c == u'/')
                state = State::BeforeName;
            else if (!isSpace(c))
                state = State::Name;
            break;
        case State::BeforeValue:
            if (c == u'"' || c == u'\'') {
                quote = c;
                state = State::Quoted;
            } else if (!isSpace(c)) {
                state = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (isSpace(c))
                state = State::BeforeName;
            break;
        case State::Quoted:
            break;
        }
    }
    // The page ends inside the tag, so the caller ends the walk.
    return std::nullopt;
}
