/*
 * Keeps the share list and note composer factories in function-local statics. The setters install
 * them; makeList and makeNoteComposer call them and return null while none is installed.
 */
#include "reading/reader/GRShareMenu.h"

#include "reader/model/GRItem.h"

namespace {

GRShareMenu::ListFactory &listFactory()
{
    // A function-local static is built on first use, whatever order static initialisation takes.
    static GRShareMenu::ListFactory factory;
    return factory;
}

GRShareMenu::NoteComposerFactory &noteComposerFactory()
{
    static GRShareMenu::NoteComposerFactory factory;
    return factory;
}

} // namespace

GRShareContent GRShareContent::ofItem(const GRItem &item)
{
    // Brace order follows the struct's fields: title, link, pureSummary, sourceTitle, summary,
    // pictures.
    return {item.title(), item.link(), item.pureSummary(), item.source_title(), item.summary(), item.allPictures()};
}

void GRShareMenu::setListFactory(ListFactory factory)
{
    listFactory() = std::move(factory);
}

void GRShareMenu::setNoteComposerFactory(NoteComposerFactory factory)
{
    noteComposerFactory() = std::move(factory);
}

ui::ViewController *GRShareMenu::makeList(bool hiddenNote, const GRShareContent &content,
                                         GRiPadDismissPopOverDelegate *presenter)
{
    return listFactory() ? listFactory()(hiddenNote, content, presenter) : nullptr;
}

ui::ViewController *GRShareMenu::makeNoteComposer(GRItem *item)
{
    return noteComposerFactory() ? noteComposerFactory()(item) : nullptr;
}
