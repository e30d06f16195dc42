#pragma once

#include "mainscreen/taglist/GRiPadTagTableViewCell.h"
#include "platform/ui/tables/IndexPath.h"

#include <QObject>
#include <QPointer>

class GRAccount;
class GRGroup;
class GRTag;
class GRiPadTaglistController;

namespace ui {
class TableViewCell;
}

// Dragging rows of the Subscriptions group while the list edits: where a drag may land, the
// folder row marked as drop target while a feed hovers over it, and what a drop changes in the
// account: the order strings of the top level and of the folders, and the folders that hold a
// feed. Moves that would land among the recommended entries are undone. After each drop the
// group is rebuilt and the table reloaded at once, so rows and group never disagree.
class GRTaglistMoves : public QObject {
    Q_OBJECT
public:
    explicit GRTaglistMoves(GRiPadTaglistController &list);

    ui::IndexPath targetIndexPathForMove(const ui::IndexPath &from, const ui::IndexPath &proposed);
    void moveRow(const ui::IndexPath &from, const ui::IndexPath &to);
    // Files the dragged feed as the first child of the marked folder.
    void moveTagFromIndexPath(const ui::IndexPath &from, GRiPadTagTableViewCell *folderCell);
    // The dragged row moved: marks the folder row it hovers over, or drops the mark.
    void receiveObserverForFrame(ui::TableViewCell *dragged);

    GRiPadTagTableViewCell *observedCell() const { return m_observedCell; }
    void setObservedCell(GRiPadTagTableViewCell *cell);
    GRiPadTagTableViewCell *proposedRelativedCell() const { return m_proposedRelativedCell; }
    void setProposedRelativedCell(GRiPadTagTableViewCell *cell);
    // The drag is over: no row is followed or marked any more.
    void clearMarks();

    static bool isRecommendedEntry(const GRTag *tag);
    static bool isRecommendedSourcesNode(const GRTag *tag);

private:
    // False when the move is refused and undone.
    bool moveOutOfFolder(GRTag *tag, GRTag *folder, const ui::IndexPath &from, const ui::IndexPath &to);
    void moveFromTopLevel(GRTag *tag, const ui::IndexPath &from, const ui::IndexPath &to);
    void refile(GRTag *tag, GRTag *from, GRTag *to);
    ui::IndexPath keepFolderOutOfFolders(const ui::IndexPath &from, const ui::IndexPath &proposed);
    void finish();
    static bool isOpenFolderWithChildren(const GRTag *tag);

    GRiPadTaglistController &m_list;
    QPointer<GRiPadTagTableViewCell> m_observedCell;
    QPointer<GRiPadTagTableViewCell> m_proposedRelativedCell;
};
