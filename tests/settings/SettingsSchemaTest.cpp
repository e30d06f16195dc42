// Settings files turned into sections and rows: groups of every kind, hidden rows and defaults,
// titles, every row type, the repair of multiple-value rows, and the application's own files.
#include "SettingsTest.h"

#include "core/GRConfiguration.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/tables/TableView.h"
#include "settings/GRiPadSettingsMetadataSource.h"
#include "settings/GRiPadSettingsViewController.h"
#include "settings/form/MultiValueCell.h"
#include "settings/form/SettingsCell.h"

#include <QDir>
#include <stdexcept>

namespace {

using SettingsSchemaTest = SettingsTest;

// One title per section, in order; an untitled section gives "".
QStringList sectionTitles(const GRiPadSettingsMetadataSource &source)
{
    QStringList titles;
    for (const GRSettingsSection &section : source.sections())
        titles << section.title();
    return titles;
}

// One row count per section, in order.
QList<int> rowCounts(const GRiPadSettingsMetadataSource &source)
{
    QList<int> counts;
    for (const GRSettingsSection &section : source.sections())
        counts << section.rowCount();
    return counts;
}

// Assertion failures become exceptions for as long as it lives.
struct ThrowingAssertions {
    // Installs an assertion handler that throws the failed condition's text, so the test can catch
    // what would otherwise be an assertion failure.
    ThrowingAssertions()
    {
        foundation::setAssertionHandler([](const char *condition, const char *, int) {
            throw std::runtime_error(condition);
        });
    }
    // Passing an empty handler puts the default assertion handling back when this goes out of
    // scope.
    ~ThrowingAssertions() { foundation::setAssertionHandler({}); }
};

} // namespace

TEST_F(SettingsSchemaTest, EveryGroupIsASectionInStepWithItsTitleAndEveryKeyGetsADefault)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setValue(QVariantList{"a@example.com", "b@example.com", "c@example.com"}, "Recipients");
    // The template used for every row of the Recipients list group: one row per element of the
    // stored list.
    const QVariantMap recipientTemplate = spec::row("PSTitleValueSpecifier", "Recipient");
    const QString path = writeSettingsFile(
        "Pane",
        {
            spec::row("PSToggleSwitchSpecifier", "Before Any Group", "LeadingKey", {{"DefaultValue", true}}),
            spec::group("Accounts", {{"Class", "GRAccountItems"}}),
            spec::group("Nothing Here", {{"Class", "NoSuchClass"}}),
            spec::group("Recipients", {{"Key", "Recipients"}, {"PreferenceSpecifiers", recipientTemplate}}),
            spec::group("Options"),
            spec::row("PSToggleSwitchSpecifier", "Visible", "VisibleKey"),
            spec::row("PSToggleSwitchSpecifier", "Hidden", "HiddenKey", {{"Hidden", true}, {"DefaultValue", 7}}),
            spec::row("PSTitleValueSpecifier", "No Default", "NoDefaultKey"),
            spec::group("Only Hidden"),
            spec::row("PSToggleSwitchSpecifier", "Later", "LaterKey", {{"Hidden", true}, {"DefaultValue", true}}),
        },
        {{"Title", "Pane Title"}});

    GRiPadSettingsMetadataSource source(path, configuration);
    // The toggle before any group gets an untitled section of its own. "Only Hidden" has nothing
    // but a hidden row and gets no section, while "Nothing Here", whose class does not exist,
    // keeps an empty one.
    EXPECT_EQ(sectionTitles(source), QStringList({"", "Accounts", "Nothing Here", "Recipients", "Options"}))
        << "a group whose class is missing keeps its (empty) section; one with hidden rows only is left out";
    // Row counts: 1 leading toggle; 2 rows from the GRAccountItems group; 0 for the missing class;
    // 3 recipients, one per stored address; 2 options, because the hidden row takes no place.
    EXPECT_EQ(rowCounts(source), QList<int>({1, 2, 0, 3, 2})) << "the hidden row has no place";
    EXPECT_EQ(source.title(), "Pane Title");

    // Section 3, row 2 is the third recipient: its type comes from the template, _ArrayKeyPath
    // names the list's key, and its value is the third element of the list.
    const QVariantMap listRow = source.configurationAtIndexPath({3, 2});
    EXPECT_EQ(listRow.value("Type"), "PSTitleValueSpecifier") << "every list row uses the template";
    EXPECT_EQ(listRow.value("_ArrayKeyPath"), "Recipients");
    EXPECT_EQ(source.sections()[3].listValueAtRow(2), "c@example.com");

    EXPECT_EQ(configuration->valueForKey("LeadingKey"), QVariant(true));
    EXPECT_EQ(configuration->valueForKey("HiddenKey").toInt(), 7) << "a hidden row still writes its default";
    EXPECT_EQ(configuration->valueForKey("LaterKey"), QVariant(true));
    // A key with no DefaultValue is given the empty string, whether its row is visible or not.
    EXPECT_EQ(configuration->valueForKey("NoDefaultKey"), QVariant(QString(""))) << "no default: the empty string";
    EXPECT_EQ(configuration->valueForKey("VisibleKey"), QVariant(QString("")));

    // A second source built over a stored false keeps it, so defaults only fill keys that have no
    // value.
    configuration->setValue(false, "LeadingKey");
    GRiPadSettingsMetadataSource again(path, configuration);
    EXPECT_EQ(configuration->valueForKey("LeadingKey"), QVariant(false)) << "a stored value is kept";
}

// TitleKey takes precedence over Title, reading the title from the store. A file that does not
// exist gives one empty, untitled section and an empty title.
TEST_F(SettingsSchemaTest, TheTitleComesFromTheStoreUnderTitleKeyAndAMissingFileGivesAnEmptyScreen)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setValue("Titled by the store", "PaneTitle");
    const QString path = writeSettingsFile("Titled", {spec::group("Only")},
                                           {{"Title", "Ignored"}, {"TitleKey", "PaneTitle"}});
    EXPECT_EQ(GRiPadSettingsMetadataSource(path, configuration).title(), "Titled by the store");

    GRiPadSettingsMetadataSource missing(files.filePath("Nowhere.plist"), configuration);
    EXPECT_EQ(sectionTitles(missing), QStringList({""}));
    EXPECT_EQ(rowCounts(missing), QList<int>({0}));
    EXPECT_EQ(missing.title(), "");
}

TEST_F(SettingsSchemaTest, EachTypeMakesItsRowAndAnyOtherTypeIsAProgrammingError)
{
    GRiPadSettingsMetadataSource source(files.filePath("Nowhere.plist"), GRConfiguration::sharedInstance());
    const QList<std::pair<QVariantMap, const char *>> cases = {
        {spec::row("PSTextFieldSpecifier", "T"), "TextfieldCell"},
        {spec::row("Integer", "T"), "NumberCell"},
        {spec::row("PSSliderSpecifier", "T"), "SliderCell"},
        {spec::row("PSGRTitleSpecifier", "T"), "GRTitleCell"},
        {spec::row("PSGRAccountTitleSpecifier", "T"), "GRAccountTitleCell"},
        {spec::row("TimeInterval", "T"), "TimeIntervalCell"},
        {spec::row("PSToggleSwitchSpecifier", "T"), "ToggleSwitchCell"},
        {spec::row("PSMultiValueSpecifier", "T"), "MultiValueCell"},
        {spec::row("PSChildPaneSpecifier", "T"), "ChildPaneCell"},
        {spec::row("PSTitleValueSpecifier", "T"), "TitleValueCell"},
        {spec::row("Custom", "T", {}, {{"CustomCell", "GRAccountTitleCell"}}), "GRAccountTitleCell"},
    };
    for (const auto &[specifier, className] : cases) {
        SCOPED_TRACE(specifier.value("Type").toString().toStdString());
        std::unique_ptr<SettingsCell> cell(SettingsCell::cellFromConfiguration(specifier));
        EXPECT_STREQ(cell->metaObject()->className(), className);
        // A Custom row's reuse identifier is its CustomCell class name; every other row uses its
        // Type.
        const QString identifier = specifier.value("Type") == "Custom" ? "GRAccountTitleCell" : specifier.value("Type").toString();
        EXPECT_EQ(cell->reuseIdentifier(), identifier);
    }

    // With throwing assertions in force, an unknown type fails with "unknown settings type:
    // PSBogusSpecifier"; a row returned instead is reported as a failure.
    ThrowingAssertions throwing;
    try {
        std::unique_ptr<SettingsCell> cell(SettingsCell::cellFromConfiguration(spec::row("PSBogusSpecifier", "T")));
        ADD_FAILURE() << "an unknown type made a row";
    } catch (const std::runtime_error &failure) {
        EXPECT_STREQ(failure.what(), "unknown settings type: PSBogusSpecifier");
    }
}

TEST_F(SettingsSchemaTest, AMultipleValueRowRepairsWhatItCannotShowAndRecordsTheRepair)
{
    struct Case {
        const char *name;
        QVariant stored;
        QVariant defaultValue;
        QString shown;
        QVariant pending; // invalid: nothing pending
    };
    const QVariantList values = {qint64(0), qint64(1), qint64(2)};
    // "1" as text matches the value 1 and is repaired to the number. 9 with default 2 is repaired
    // to 2. 9 with no default shows nothing and records nothing. A default of 5 that is not in
    // Values is recorded, but the row shows "Config Error".
    const Case cases[] = {
        {"in Values", qint64(1), qint64(0), "One  ", {}},
        {"the text of a value", QString("1"), qint64(0), "One  ", qint64(1)},
        {"nowhere, with a default", qint64(9), qint64(2), "Two  ", qint64(2)},
        {"nowhere, without a default", qint64(9), {}, "", {}},
        {"nowhere, with a default outside Values", qint64(9), qint64(5), "Config Error  ", qint64(5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GRConfiguration::sharedInstance()->setValue(c.stored, "Choice");
        const QString path = writeSettingsFile(
            "Choices", {spec::group("G"), spec::multi("Choice", "Choice", values, {"Zero", "One", "Two"}, c.defaultValue)});
        GRiPadSettingsViewController *screen = presentSettings(path);
        SettingsCell *cell = cellAt(screen, 0, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(static_cast<ui::Label *>(cell->valueview())->text(), c.shown);
        const GRSettingsChangesRef pending = screen->settingsdatasource()->changedsettings();
        EXPECT_EQ(pending->value("Choice"), c.pending);
        if (c.pending.isValid()) {
            EXPECT_EQ(pending->value("Choice").typeId(), QMetaType::LongLong) << "the number, not its text";
        }
        presenter.dismissModalViewControllerAnimated(false);
        settle();
        // After the dismissal the store holds the repair when there was one, and otherwise the
        // value first stored.
        EXPECT_EQ(GRConfiguration::sharedInstance()->valueForKey("Choice"), c.pending.isValid() ? c.pending : c.stored)
            << "closing the screen saved the repair";
    }
}

// Walks the application's settings files breadth first from Root, following each File entry; seen
// keeps a file that is referenced twice from being read twice.
TEST_F(SettingsSchemaTest, TheApplicationsSettingsFilesBuildAndEveryMultipleValueRowHasAValidDefault)
{
    const foundation::Bundle &bundle = foundation::Bundle::mainBundle();
    QStringList pending = {QStringLiteral("Root")};
    QStringList seen;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (seen.contains(name))
            continue;
        seen << name;
        const QString path = bundle.pathForResource(name, "plist");
        // Each referenced file must be found in the bundle and must hold at least one specifier.
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        const QVariantList specifiers = foundation::PropertyList::readFile(path).toMap().value("PreferenceSpecifiers").toList();
        ASSERT_FALSE(specifiers.isEmpty()) << name.toStdString();
        for (const QVariant &entry : specifiers) {
            const QVariantMap specifier = entry.toMap();
            const std::string where = (name + ": " + specifier.value("Title").toString()).toStdString();
            if (specifier.contains("File"))
                pending << specifier.value("File").toString();
            if (specifier.value("Type") != "PSMultiValueSpecifier")
                continue;
            const QVariantList values = specifier.value("Values").toList();
            // Each multi-value row must have as many titles as values, and indexOfValue at 0 or
            // above shows its default is one of its values.
            EXPECT_EQ(values.size(), specifier.value("Titles").toList().size()) << where;
            EXPECT_GE(MultiValueCell::indexOfValue(values, specifier.value("DefaultValue")), 0) << where;
        }

        // Every row of the screen can be made and shown.
        GRiPadSettingsViewController *screen = presentSettings(path);
        // Every row of every section must yield a cell, so each row type used in the files can be
        // built and shown.
        for (int section = 0; section < screen->tableView()->numberOfSections(); ++section) {
            for (int row = 0; row < screen->tableView()->numberOfRowsInSection(section); ++row)
                EXPECT_NE(cellAt(screen, section, row), nullptr) << name.toStdString() << " " << section << "/" << row;
        }
        presenter.dismissModalViewControllerAnimated(false);
        settle();
    }
    // Sharing is not Root itself, so finding it proves the walk followed File links.
    EXPECT_TRUE(seen.contains("Sharing"));
}
