/*
 * Reads a settings file into sections and serves one screen's table: counts, cells, headers and
 * what a selected row does. One shared changes object holds the screen's pending edits. Every new
 * cell is given it, valueForRow prefers it over the store, the multiple-value editor's row records
 * into it, and save flushes it into m_settings. Selection runs from didSelectRowAtIndexPath
 * through showEditorForCell to one of three paths: pushing a screen, openChildPane, or runAction.
 * Pushing needs m_viewcontroller to sit in a navigation controller. Section headers are built when
 * first asked for and cached until the file is read again or the source is destroyed.
 */
#include "settings/GRiPadSettingsMetadataSource.h"

#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/Label.h"
#include "settings/GRSettingsAnnouncement.h"
#include "settings/GRSettingsClasses.h"
#include "settings/GRSettingsSchema.h"
#include "settings/GRSettingsServiceAccount.h"
#include "settings/GRiPadMultiValueEditorViewController.h"
#include "settings/GRiPadSettingsViewController.h"
#include "settings/form/GRTitleCell.h"
#include "settings/form/MultiValueCell.h"
#include "settings/form/SettingsCell.h"
#include "settings/form/TextfieldCell.h"

namespace {

const QString TypeKey = QStringLiteral("Type");
const QString KeyKey = QStringLiteral("Key");
const QString CustomType = QStringLiteral("Custom");
const QString MultiValueType = QStringLiteral("PSMultiValueSpecifier");
const QString ChildPaneType = QStringLiteral("PSChildPaneSpecifier");
const QString ActionType = QStringLiteral("PSGRTitleSpecifier");
const QString ThemeTitle = QStringLiteral("plist_root_title_theme");

QString typeOf(const QVariantMap &specifier)
{
    return specifier.value(TypeKey).toString();
}

} // namespace

GRiPadSettingsMetadataSource::GRiPadSettingsMetadataSource(const QString &configFile, GRConfiguration *settings)
{
    // The row classes are registered before the file is read or any cell is built.
    GRSettingsClasses::registerClasses();
    configurationFromPList(configFile, settings);
    // The changes object is made only here. Rereading the file through configurationFromPList
    // keeps it, so pending edits survive a reload. valueForRow dereferences it, so it must exist
    // before the table asks anything.
    m_changedsettings = std::make_shared<GRSettingsChanges>();
}

GRiPadSettingsMetadataSource::~GRiPadSettingsMetadataSource()
{
    dropHeaderViews();
}

void GRiPadSettingsMetadataSource::configurationFromPList(const QString &configFile, GRConfiguration *settings)
{
    m_settings = settings;
    GRSettingsSchema schema = GRSettingsSchema::read(configFile, settings);
    m_sections = schema.sections();
    m_title = schema.title();
    // Section count and titles may differ after a reread, so cached headers are thrown away and
    // built anew on the next request.
    dropHeaderViews();
}

void GRiPadSettingsMetadataSource::dropHeaderViews()
{
    // A header the table already destroyed shows up as null here, and deleting null does nothing.
    for (const QPointer<ui::View> &header : std::as_const(m_headerViews))
        delete header.data();
    m_headerViews.clear();
}

SettingsDelegate *GRiPadSettingsMetadataSource::delegate() const
{
    // Same alive-token rule as the editor: a missing or destroyed delegate reads as null.
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void GRiPadSettingsMetadataSource::setDelegate(SettingsDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

QVariantMap GRiPadSettingsMetadataSource::configurationAtIndexPath(const ui::IndexPath &indexPath) const
{
    // QList::value returns a default-constructed section for an out-of-range section, so a bad
    // index does not crash here.
    return m_sections.value(indexPath.section).configurationAtRow(indexPath.row);
}

void GRiPadSettingsMetadataSource::removeItemAtIndexPath(const ui::IndexPath &indexPath)
{
    // Only the section index is checked; the row index is left to removeRow.
    if (indexPath.section >= 0 && indexPath.section < m_sections.size())
        m_sections[indexPath.section].removeRow(indexPath.row);
}

bool GRiPadSettingsMetadataSource::isCustomRow(const ui::IndexPath &indexPath) const
{
    // A custom row is one whose specifier Type is exactly "Custom". These rows are handed to the
    // delegate.
    return typeOf(configurationAtIndexPath(indexPath)) == CustomType;
}

// The table's questions

int GRiPadSettingsMetadataSource::numberOfSectionsInTableView(ui::TableView *)
{
    return int(m_sections.size());
}

int GRiPadSettingsMetadataSource::numberOfRowsInSection(ui::TableView *, int section)
{
    // An out-of-range section counts the rows of a default-constructed section.
    return m_sections.value(section).rowCount();
}

QVariant GRiPadSettingsMetadataSource::valueForRow(const GRSettingsSection &section, const QVariantMap &specifier,
                                                   int row)
{
    // Rows of a list section take their value from the section's list by row, with no key lookup.
    if (section.isList())
        return section.listValueAtRow(row);
    const QString key = specifier.value(KeyKey).toString();
    // A row without a Key has no value. The invalid result makes cellForRowAtIndexPath leave the
    // cell's value alone.
    if (key.isEmpty())
        return {};
    // A pending change wins over the stored value. With no store and nothing pending, the value is
    // invalid.
    QVariant value = m_changedsettings->contains(key) ? m_changedsettings->value(key)
                                                      : (m_settings ? m_settings->valueForKey(key) : QVariant());
    const QVariant defaultValue = specifier.value(QStringLiteral("DefaultValue"));
    // With no value anywhere, the file's DefaultValue is used, and it may itself be invalid.
    if (!value.isValid())
        return defaultValue;
    if (typeOf(specifier) == MultiValueType) {
        // A value the row cannot show in either form gives way to the default, which is saved.
        const QVariantList values = specifier.value(QStringLiteral("Values")).toList();
        // The value is looked up among Values twice: as it is, and then in its integerValue form.
        // A value matching in either form is kept.
        if (MultiValueCell::indexOfValue(values, value) < 0
            && MultiValueCell::indexOfValue(values, QVariant(foundation::integerValue(value))) < 0) {
            // Recording the default makes the next save write it into the store. Without a default
            // nothing is recorded, and the invalid default is returned.
            if (defaultValue.isValid())
                m_changedsettings->record(key, defaultValue);
            return defaultValue;
        }
    }
    return value;
}

ui::TableViewCell *GRiPadSettingsMetadataSource::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                      const ui::IndexPath &indexPath)
{
    // The table is remembered so that runAction can deselect rows in it later.
    m_tableView = tableView;
    const GRSettingsSection section = m_sections.value(indexPath.section);
    const QVariantMap specifier = section.configurationAtRow(indexPath.row);
    // Cells are reused by an identifier derived from the specifier. Only newly built cells get the
    // changes object and the init hooks; reused cells already had them.
    auto *cell = qobject_cast<SettingsCell *>(
        tableView->dequeueReusableCellWithIdentifier(SettingsCell::reuseIdentifierFor(specifier)));
    if (!cell) {
        cell = SettingsCell::cellFromConfiguration(specifier);
        cell->setChangedsettings(m_changedsettings);
        cell->cellDidInit();
        if (SettingsDelegate *hooks = delegate())
            hooks->cellDidInit(cell);
    }
    // A reused cell may have served another row, so the specifier is set on every call.
    cell->setConfiguration(specifier);
    const QVariant value = valueForRow(section, specifier, indexPath.row);
    // Only a valid value is given to the cell.
    if (value.isValid())
        cell->setValue(value);
    cell->setIndentationLevel(int(foundation::integerValue(specifier.value(QStringLiteral("IndentLevel")))));
    if (SettingsDelegate *hooks = delegate())
        hooks->cellWillAppearAtIndexPath(cell, indexPath);
    return cell;
}

ui::View *GRiPadSettingsMetadataSource::viewForHeaderInSection(ui::TableView *tableView, int section)
{
    // The cache is padded with nulls up to the asked section. For example, asking for section 2 on
    // an empty cache appends three entries.
    while (m_headerViews.size() <= section)
        m_headerViews.append(nullptr);
    // The cached pointer is a QPointer, so a header destroyed elsewhere reads as null and is built
    // again.
    if (m_headerViews[section])
        return m_headerViews[section];
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const qreal width = tableView->bounds().width();
    auto *header = new ui::View(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(Qt::transparent);
    header->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    auto *label = new ui::Label(QRectF(40, 6, width - 10, 18));
    label->setText(m_sections.value(section).title());
    label->setFont(ui::Font::boldSystemFont(17));
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(theme.settingHeadTextColor());
    label->setShadowColor(theme.settingHeadShadowColor());
    label->setShadowOffset(theme.settingHeadShdaowSize());
    header->addSubview(label);
    m_headerViews[section] = header;
    return header;
}

void GRiPadSettingsMetadataSource::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    m_tableView = tableView;
    // A custom row still goes through showEditorForCell. Its "Custom" type matches no branch
    // there, so only the delegate acts.
    if (isCustomRow(indexPath)) {
        if (SettingsDelegate *hooks = delegate())
            hooks->customCellWasSelectedAtIndexPath(indexPath);
    }
    // cellForRowAtIndexPath gives null for a row that is not on screen; showEditorForCell then
    // does nothing.
    showEditorForCell(qobject_cast<SettingsCell *>(tableView->cellForRowAtIndexPath(indexPath)), indexPath);
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Remembered so the screen can clear the highlight when it appears again.
    m_selectIndexPath = indexPath;
}

void GRiPadSettingsMetadataSource::accessoryButtonTappedForRowWithIndexPath(ui::TableView *,
                                                                           const ui::IndexPath &indexPath)
{
    if (!isCustomRow(indexPath))
        return;
    if (SettingsDelegate *hooks = delegate())
        hooks->customCellAccessoryButtonTappedAtIndexPath(indexPath);
}

// Row actions

void GRiPadSettingsMetadataSource::showEditorForCell(SettingsCell *cell, const ui::IndexPath &indexPath)
{
    if (!cell)
        return;
    const QVariantMap specifier = cell->configuration();
    const QString type = typeOf(specifier);
    if (type == MultiValueType) {
        // The theme row opens the registered theme screen instead of the generic value editor.
        if (specifier.value(QStringLiteral("Title")).toString() == ThemeTitle) {
            pushViewController(GRSettingsScreenRegistry::shared().create(QStringLiteral("GRiPadThemeViewController")).release());
            return;
        }
        // The row gets this screen's changes object, so the value the editor writes back lands in
        // this screen's pending changes.
        cell->setChangedsettings(m_changedsettings);
        pushViewController(new GRiPadMultiValueEditorViewController(cell, delegate()));
    } else if (type == ChildPaneType) {
        openChildPane(specifier);
    } else if (type == ActionType) {
        runAction(cell, indexPath);
    }
}

void GRiPadSettingsMetadataSource::openChildPane(const QVariantMap &specifier)
{
    // UseFor picks a dedicated screen. Any other child pane becomes a new settings screen on the
    // main bundle's plist named by File, or on an empty path when File is missing, and it shares
    // this screen's store.
    const QString useFor = specifier.value(QStringLiteral("UseFor")).toString();
    GRSettingsScreenRegistry &screens = GRSettingsScreenRegistry::shared();
    if (useFor == QLatin1String("Feedback")) {
        pushViewController(screens.create(QStringLiteral("GRiPadShareFeedbackViewController")).release());
    } else if (useFor == QLatin1String("FullText")) {
        pushViewController(screens.create(QStringLiteral("GRiPadFullTextSetViewController")).release());
    } else {
        const QString file = specifier.value(QStringLiteral("File")).toString();
        const QString path = file.isEmpty() ? QString()
                                            : foundation::Bundle::mainBundle().pathForResource(file, QStringLiteral("plist"));
        pushViewController(new GRiPadSettingsViewController(path, m_settings));
    }
}

void GRiPadSettingsMetadataSource::runAction(SettingsCell *cell, const ui::IndexPath &indexPath)
{
    // The table is taken from a QPointer and may be null; every use below is guarded.
    ui::TableView *tableView = m_tableView;
    const QString useFor = cell->configuration().value(QStringLiteral("UseFor")).toString();
    // The delete-pictures row asks the owning settings screen to confirm. If the owner is any
    // other kind of controller, the cast fails and nothing is asked.
    if (useFor == GRTitleCell::DeleteImage) {
        if (tableView) {
            tableView->deselectRowAtIndexPath(indexPath, true);
            tableView->deselectRowAtIndexPath(indexPath, false);
        }
        if (auto *screen = qobject_cast<GRiPadSettingsViewController *>(m_viewcontroller.data()))
            screen->askDeleteCurrentAccountAllImages();
        return;
    }
    // The registry builds a sharing service's account from UseFor. An unknown name gives nothing,
    // and the row is only deselected.
    if (const auto account = GRSettingsServiceAccounts::shared().create(useFor)) {
        // Choosing an account can finish after the row is gone. The QPointer keeps the callback
        // from touching a destroyed cell.
        account->choose(m_viewcontroller, [row = QPointer<SettingsCell>(cell)] {
            if (row)
                row->resetTitleLabel();
        });
        cell->resetTitleLabel();
        // Posting this notification asks text fields to give up the keyboard.
        foundation::NotificationCenter::defaultCenter().post(TextfieldCell::ResignResponderNotification);
    }
    if (tableView)
        tableView->deselectRowAtIndexPath(indexPath, true);
}

void GRiPadSettingsMetadataSource::pushViewController(ui::ViewController *controller)
{
    // Null controllers are ignored. Without a navigation controller the new screen cannot be
    // shown, so it is deleted here instead of being left unowned.
    if (!controller)
        return;
    ui::NavigationController *navigation = m_viewcontroller ? m_viewcontroller->navigationController() : nullptr;
    if (!navigation) {
        delete controller;
        return;
    }
    navigation->pushViewController(controller, true);
    // The pushed screen takes the background colour of the screen that pushed it.
    controller->view()->setBackgroundColor(m_viewcontroller->view()->backgroundColor());
}

// Saving

void GRiPadSettingsMetadataSource::save()
{
    // With nothing pending there is no write, no synchronise and no announcement.
    if (m_changedsettings->isEmpty())
        return;
    // The changes are copied and cleared before the loop, so the writes work on a snapshot. The
    // changes object is empty afterwards even when there is no store to write into.
    const QVariantMap changes = m_changedsettings->values();
    m_changedsettings->clear();
    for (auto change = changes.constBegin(); change != changes.constEnd(); ++change) {
        if (m_settings)
            m_settings->setValue(change.value(), change.key());
    }
    // The shared configuration is synchronised, whatever store m_settings points to.
    GRConfiguration::sharedInstance()->synchronize();
    // Only the keys that were written are announced.
    GRSettingsAnnouncement::announce(changes.keys());
}
