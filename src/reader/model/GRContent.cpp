/*
 * Typed accessors over the generic stored values of a "Content" object. The summary and item
 * setters go through changeValueForKey so that observers hear of them. The full text is set
 * without an announcement.
 */
#include "reader/model/GRContent.h"

#include "platform/store/Context.h"
#include "reader/model/GRItem.h"

GRContent *GRContent::contentInManagedContext(store::Context *context)
{
    return context->insert<GRContent>("Content");
}

QString GRContent::summary() const { return value("summary").toString(); }

void GRContent::setSummary(const QString &summary)
{
    changeValueForKey("summary", [&] { setValue("summary", summary); });
}

QString GRContent::fullText() const { return value("fullText").toString(); }
void GRContent::setFullText(const QString &fullText) { setValue("fullText", fullText); }

GRItem *GRContent::item() const
{
    return static_cast<GRItem *>(object("item"));
}

void GRContent::setItem(GRItem *item)
{
    changeValueForKey("item", [&] { setObject("item", item); });
}
