#pragma once

#include "reader/model/GRPicture.h"

#include <QList>
#include <QString>
#include <functional>

class GRItem;
class GRiPadDismissPopOverDelegate;
namespace ui {
class ViewController;
}

// What the share list shares: an item's fields, or the browser's page (title and address only).
struct GRShareContent {
    QString title;
    QString link;
    QString pureSummary;
    QString sourceTitle;
    QString summary;
    QList<GRPictureRef> pictures;

    static GRShareContent ofItem(const GRItem &item);
};

// Where the reader and the browser get their share list and the note composer. The sharing
// services install their list and composer at launch (the list fills the share dispatcher with
// the content and sends the row's service to it); until then the list offers the note and the
// two text converters, and the note composer shares the item with a note through the account.
class GRShareMenu {
public:
    // The list's screen for a popover; `hiddenNote` leaves out the note row.
    using ListFactory =
        std::function<ui::ViewController *(bool hiddenNote, const GRShareContent &content, GRiPadDismissPopOverDelegate *)>;
    // The note composer's screen for the item, presented in a form sheet.
    using NoteComposerFactory = std::function<ui::ViewController *(GRItem *item)>;

    static void setListFactory(ListFactory factory);
    static void setNoteComposerFactory(NoteComposerFactory factory);

    static ui::ViewController *makeList(bool hiddenNote, const GRShareContent &content,
                                        GRiPadDismissPopOverDelegate *presenter);
    static ui::ViewController *makeNoteComposer(GRItem *item);
};
