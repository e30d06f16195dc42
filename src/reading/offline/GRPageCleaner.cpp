#include "reading/offline/GRPageCleaner.h"

#include "platform/foundation/Clock.h"
#include "reading/offline/GRPageTokenizer.h"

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

// The listed name the tag has, if any.
template<std::size_t N>
std::optional<QLatin1StringView> nameOf(const GRPageTokenizer::Tag &tag, const std::array<QLatin1StringView, N> &names)
{
    for (const QLatin1StringView name : names) {
        if (tag.is(name))
            return name;
    }
    return std::nullopt;
}

bool hasPassed(const QDateTime &limit)
{
    return limit.isValid() && foundation::Clock::current().now() >= limit;
}

} // namespace

std::optional<QString> GRPageCleaner::withoutInertElements(QStringView page, const QDateTime &limit)
{
    QString cleaned;
    cleaned.reserve(page.size());
    qsizetype kept = 0; // the page before this is copied or dropped
    qsizetype nextLookAtClock = 0;
    GRPageTokenizer tokenizer(page);
    std::optional<QLatin1StringView> enclosing; // the element being dropped
    qsizetype enclosingBegin = 0;
    int depth = 0; // of elements of its name inside it, itself included
    while (const std::optional<GRPageTokenizer::Tag> tag = tokenizer.nextTag()) {
        if (tag->end >= nextLookAtClock) {
            if (hasPassed(limit))
                return std::nullopt;
            nextLookAtClock = tag->end + deadlineStride;
        }
        if (enclosing) {
            if (!tag->is(*enclosing))
                continue;
            depth += tag->isEnd ? -1 : 1;
            if (depth > 0)
                continue;
            cleaned.append(page.sliced(kept, enclosingBegin - kept));
            kept = tag->end;
            enclosing.reset();
        } else if (tag->isEnd) {
            continue;
        } else if ((enclosing = nameOf(*tag, enclosingNames))) {
            enclosingBegin = tag->begin;
            depth = 1;
        } else if (nameOf(*tag, singleNames)) {
            cleaned.append(page.sliced(kept, tag->begin - kept));
            kept = tag->end;
        }
    }
    // One that never closes takes the rest of the page with it.
    cleaned.append(page.sliced(kept, (enclosing ? enclosingBegin : page.size()) - kept));
    return cleaned;
}
