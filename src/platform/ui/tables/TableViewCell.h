#pragma once

#include "platform/ui/tables/TableCellAccessoryView.h"
#include "platform/ui/views/View.h"

#include <QPointer>

namespace ui {

class ImageView;
class Label;
class TableCellDeleteConfirmationButton;
class TableCellEditingControl;
class TableCellReorderControl;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
// In this order the theme's numbers 0, 1, 2 map onto them.
enum class TableViewCellSelectionStyle { None, Blue, Gray };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewCellSeparatorStyle { None, SingleLine };

// One row of a table. What the row shows goes into the content view (or is drawn by a subclass);
// the cell keeps the content view beside the accessory at the right and, while editing, indented;
// it shows the selection behind the content and a separator line along its bottom. The labels and
// the image view of the standard styles are made on first use. Cells are owned by the table that
// shows them and reused under their reuse identifier.
//
// While editing, a deletable row shows the round delete mark in its indent and, once the mark is
// clicked, the confirmation button at its right; a movable row that shows a reorder control shows
// the grip at its right instead of the accessory. The cell only shows them: the table decides.
class TableViewCell : public View
{
    Q_OBJECT
public:
    static constexpr qreal kEditingIndent = 32.0;

    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           const QString &reuseIdentifier = QString());
    ~TableViewCell() override;

    TableViewCellStyle style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    View *contentView() const { return m_contentView; }

    // Made on first use, inside the content view.
    Label *textLabel();
    // Null in the default style, which has no detail.
    Label *detailTextLabel();
    ImageView *imageView();

    // Owned by the cell: a new one replaces (and deletes) the old.
    View *backgroundView() const { return m_backgroundView; }
    void setBackgroundView(View *view);
    // Shown behind the content while selected or highlighted; made from the selection style when
    // none is set.
    View *selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(View *view);

    // Called when the table hands the cell out again: the cell drops its selection and highlight.
    virtual void prepareForReuse();
    // Called when the cell leaves the table's rows for the reuse pool, where it waits hidden:
    // whatever it shows may go before the table asks for the cell again.
    virtual void didLeaveTable() {}

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated = false);

    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // Owned by the cell; takes the place of the accessory type's mark.
    View *accessoryView() const { return m_accessoryView; }
    void setAccessoryView(View *view);
    bool showsReorderControl() const { return m_showsReorderControl; }
    void setShowsReorderControl(bool shows);
    bool shouldIndentWhileEditing() const { return m_indentWhileEditing; }
    void setShouldIndentWhileEditing(bool indent);
    TableViewCellEditingStyle editingStyle() const { return m_editingStyle; }
    void setEditingStyle(TableViewCellEditingStyle style);
    // The labels and image move right by level × width.
    int indentationLevel() const { return m_indentationLevel; }
    void setIndentationLevel(int level);
    qreal indentationWidth() const { return m_indentationWidth; }
    void setIndentationWidth(qreal width);

    // Set by the table.
    void setSeparator(TableViewCellSeparatorStyle style, const QColor &color);
    // Set by the table: whether the row may be dragged while editing.
    bool isMovable() const { return m_movable; }
    void setMovable(bool movable);
    // Set by the table: the confirmation of the row's deletion, under the given title.
    bool isShowingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    void setShowingDeleteConfirmation(bool showing, const QString &title = QString());
    // Set by the table of the grouped style: the content and the controls stay this far in from
    // both sides.
    qreal groupedInset() const { return m_groupedInset; }
    void setGroupedInset(qreal inset);

    // The editing controls on screen, or null.
    TableCellEditingControl *editingControl() const;
    TableCellReorderControl *reorderControl() const;
    TableCellDeleteConfirmationButton *deleteConfirmationButton() const;

    // Also tells frameChanged.
    void setFrame(const QRectF &frame) override;

signals:
    // The detail disclosure button was clicked.
    void accessoryButtonTapped(TableViewCell *cell);
    void editingControlTapped(TableViewCell *cell);
    void deleteConfirmationTapped(TableViewCell *cell);
    // Someone set the cell's frame (the table, while the user drags the row, at every move).
    void frameChanged(TableViewCell *cell);

protected:
    void layoutSubviews() override;
    void boundsSizeChanged(const QSizeF &oldSize) override;

private:
    void layoutCell();
    void layoutContent();
    void updateSelectionLook(bool animated);
    void placeSelectedBackground(View *view);
    View *shownAccessory() const;
    bool showsEditingControl() const;
    bool showsReorderControlNow() const;
    // The controls at the right while editing (confirmation, grip) or the accessory; null for none.
    View *rightView() const;
    void updateEditingControls();
    Label *makeLabel(bool detail);

    TableViewCellStyle m_style;
    QString m_reuseIdentifier;
    View *m_contentView;
    QPointer<Label> m_textLabel;
    QPointer<Label> m_detailTextLabel;
    QPointer<ImageView> m_imageView;
    QPointer<View> m_backgroundView;
    QPointer<View> m_selectedBackgroundView;
    QPointer<View> m_accessoryView;
    QPointer<TableCellAccessoryView> m_standardAccessory;
    QPointer<View> m_separator;
    QPointer<TableCellEditingControl> m_editingControl;
    QPointer<TableCellReorderControl> m_reorderControl;
    QPointer<TableCellDeleteConfirmationButton> m_deleteConfirmation;

    bool m_madeSelectedBackground = false;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    bool m_showsReorderControl = false;
    bool m_indentWhileEditing = true;
    bool m_movable = false;
    bool m_showingDeleteConfirmation = false;
    qreal m_groupedInset = 0;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Blue;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    TableViewCellEditingStyle m_editingStyle = TableViewCellEditingStyle::None;
    int m_indentationLevel = 0;
    qreal m_indentationWidth = 10.0;
};

} // namespace ui
