#include "reading/offline/GRPageCleaner.h"

#include <QChar>
#include <array>

namespace {

// Elements whose content is raw text or whose content the page never shows here.
constexpr std::array<QLatin1StringView, 5> enclosingNames = {QLatin1StringView("script"), QLatin1StringView("style"),
                                                             QLatin1StringView("iframe"), QLatin1StringView("object"),
                                                             QLatin1StringView("template")};
constexpr std::array<QLatin1StringView, 3> singleNames = {QLatin1StringView("frame"), QLatin1StringView("embed"),
                                                          QLatin1StringView("link")};

// How much of the page is read between two looks at the clock.
constexpr qsizetype deadlineStride = 64 * 1024;

// A tag name goes on while letters, digits or "_" follow ("<scriptless>" is no script).
bool isWordCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The name of the listed element whose opening tag starts at `at` (just after its "<"), if any.
template<std::size_t N>
std::optional<QLatin1StringView> elementAt(QStringView page, qsizetype at, const std::array<QLatin1StringView, N> &names)
{
    for (const QLatin1StringView name : names) {
        if (!page.mid(at).startsWith(name, Qt::CaseInsensitive))
            continue;
        const qsizetype after = at + name.size();
        if (after == page.size() || !isWordCharacter(page.at(after)))
            return name;
    }
    return std::nullopt;
}

// Where the end tag of `name` searched from `from` ends, or -1 when the element never closes.
qsizetype endOfClosingTag(QStringView page, qsizetype from, QLatin1StringView name)
{
    for (qsizetype at = page.indexOf(u"</", from); at >= 0; at = page.indexOf(u"</", at + 2)) {
        if (!page.mid(at + 2).startsWith(name, Qt::CaseInsensitive))
            continue;
        qsizetype end = at + 2 + name.size();
        while (end < page.size() && page.at(end).isSpace())
            ++end;
        if (end < page.size() && page.at(end) == u'>')
            return end + 1;
    }
    return -1;
}

} // namespace

std::optional<QString> GRPageCleaner::withoutInertElements(QStringView page, QDeadlineTimer deadline)
{
    QString cleaned;
    cleaned.reserve(page.size());
    qsizetype kept = 0; // the page before this is copied or dropped
    qsizetype nextLookAtClock = 0;
    for (qsizetype open = page.indexOf(u'<'); open >= 0; open = page.indexOf(u'<', open + 1)) {
        if (open >= nextLookAtClock) {
            if (deadline.hasExpired())
                return std::nullopt;
            nextLookAtClock = open + deadlineStride;
        }
        const std::optional<QLatin1StringView> enclosing = elementAt(page, open + 1, enclosingNames);
        const std::optional<QLatin1StringView> single = enclosing ? std::nullopt : elementAt(page, open + 1, singleNames);
        if (!enclosing && !single)
            continue;
        const qsizetype tagEnd = page.indexOf(u'>', open + 1);
        if (tagEnd < 0)
            break; // no tag can close any more: the rest is text
        qsizetype elementEnd = tagEnd + 1;
        if (enclosing)
            elementEnd = endOfClosingTag(page, tagEnd + 1, *enclosing);
        cleaned.append(page.mid(kept, open - kept));
        if (elementEnd < 0)
            return cleaned;
        kept = elementEnd;
        open = elementEnd - 1;
    }
    cleaned.append(page.mid(kept));
    return cleaned;
}
