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

// Where the reader and the browser get their share list and the note composer: the sharing
// services install both at launch (the list fills the share dispatcher with the content and sends
// the row's service to it). Without them there is neither, and the share button opens nothing.
class GRShareMenu {
public:
    // The list's screen for a popover; `hiddenNote` leaves out the note row.
    using ListFactory =
        std::function<ui::ViewController *(bool hiddenNote, const GRShareContent &content, GRiPadDismissPopOverDelegate *)>;
    // The note composer's screen for the item, presented in a form sheet.
    using NoteComposerFactory = std::function<ui::ViewController *(GRItem *item)>;

    static void setListFactory(ListFactory factory);
    static void setNoteComposerFactory(NoteComposerFactory factory);

    // Null while nothing is installed.
    static ui::ViewController *makeList(bool hiddenNote, const GRShareContent &content,
                                        GRiPadDismissPopOverDelegate *presenter);
    static ui::ViewController *makeNoteComposer(GRItem *item);
};
