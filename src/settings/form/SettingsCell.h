#pragma once

#include "platform/ui/tables/TableViewCell.h"
#include "platform/foundation/ClassRegistry.h"
#include "settings/form/GRSettingsChanges.h"

#include <QPointer>
#include <QVariantMap>
#include "platform/ui/views/Label.h"

// A row of a settings screen, made from one specifier of a settings file. Each type of specifier
// has its subclass; most rows show a title and a value view (a label, a text field, a switch or a
// slider) laid out by one rule. A row keeps its value and records every change after its first
// value in its screen's pending changes, under its specifier's "Key".
//
// Only rows that lead somewhere (a disclosure indicator) and action rows take the selected and
// highlighted look; the others ignore the table's selection altogether.
class SettingsCell : public ui::TableViewCell {
    Q_OBJECT
public:
    // The row for a specifier, chosen by its "Type" (for "Custom", the registered cell class named
    // by "CustomCell"); its reuse identifier is that type or class name. Any other type is a
    // programming error of the settings file.
    static SettingsCell *cellFromConfiguration(const QVariantMap &specifier);
    // The same, under another reuse identifier (an editor's working copy has none).
    static SettingsCell *cellFromConfiguration(const QVariantMap &specifier, const QString &reuseIdentifier);
    // The reuse identifier of a specifier's row.
    static QString reuseIdentifierFor(const QVariantMap &specifier);

    ~SettingsCell() override;

    QVariantMap configuration() const { return m_configuration; }
    virtual void setConfiguration(const QVariantMap &configuration);
    GRSettingsChangesRef changedsettings() const { return m_changedsettings; }
    void setChangedsettings(GRSettingsChangesRef changes) { m_changedsettings = std::move(changes); }
    QVariant value() const { return m_value; }
    // An invalid value is a programming error. A row that already has a value records the new one
    // before it takes it.
    virtual void setValue(const QVariant &value);

    // Keeps the frames of the title and the value view as made, for the layout.
    virtual void cellDidInit();
    void eraseTitleLabel();
    // An action row's title, from its "UseFor".
    virtual void resetTitleLabel();

    ui::Label *titlelabel() const { return m_titlelabel; }
    ui::View *valueview() const { return m_valueview; }
    QRectF titleframe() const { return m_titleframe; }
    QRectF valueframe() const { return m_valueframe; }

    void prepareForReuse() override;
    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

protected:
    enum class Parts { TitleOnly, TitleAndValueLabel };
    SettingsCell(const QString &reuseIdentifier, Parts parts);
    // For rows that draw everything themselves.
    explicit SettingsCell(const QString &reuseIdentifier);

    void layoutSubviews() override;
    // Replaces the value view (the new one lives in the content view); null for none.
    void setValueView(ui::View *view);
    ui::Label *valuelabel() const { return m_valuelabel; }
    QString specifierString(const QString &key) const { return m_configuration.value(key).toString(); }
    // The top and height of a value view made with `made` in a content view `height` high: the
    // whole height when made without one, else centred when made at the top.
    static std::pair<qreal, qreal> verticalPlacement(const QRectF &made, qreal height);
    // The width of a label's text in its font, in whole points.
    static qreal textWidth(const ui::Label *label);
    // Whether the row takes the selected and highlighted look.
    virtual bool takesSelection() const;
    // Colours the title and a value label for the row's state.
    virtual void updateTextColors();

private:
    QPointer<ui::Label> m_titlelabel;
    QPointer<ui::Label> m_valuelabel;
    QPointer<ui::View> m_valueview;
    QRectF m_titleframe;
    QRectF m_valueframe;
    QVariant m_value;
    GRSettingsChangesRef m_changedsettings;
    QVariantMap m_configuration;
};

// The registry of the cell classes that "Custom" specifiers name, made with a reuse identifier.
using SettingsCellRegistry = foundation::ClassRegistry<SettingsCell, const QString &>;
