#include "reading/reader/GRShareMenu.h"

#include "reader/model/GRItem.h"
#include "reading/reader/GRNoteSheet.h"
#include "reading/reader/GRShareMenuList.h"

namespace {

GRShareMenu::ListFactory &listFactory()
{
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
    if (listFactory())
        return listFactory()(hiddenNote, content, presenter);
    return new GRShareMenuList(hiddenNote, presenter);
}

ui::ViewController *GRShareMenu::makeNoteComposer(GRItem *item)
{
    if (noteComposerFactory())
        return noteComposerFactory()(item);
    return new GRNoteSheet(item);
}
