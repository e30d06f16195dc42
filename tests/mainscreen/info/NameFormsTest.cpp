// The rename and new-folder forms: what each accepts, refuses and sends, as tables of names.
#include "mainscreen/taglist/TaglistEditingTest.h"

#include "mainscreen/info/GRiPadFeedInfoViewController.h"
#include "mainscreen/info/GRiPadFeedTitleViewController.h"
#include "mainscreen/info/GRiPadNewFolderViewController.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/QtPrinters.h"

#include <QLineEdit>
#include <QTest>

namespace {

// One row of a name table: a label printed beside any failed expectation, the text typed into the
// form, and the expected outcome. An outcome that is neither "closes" nor starts with "refused" is
// read as the title the tag should carry afterwards.
struct NameCase {
    const char *name;
    const char *typed;
    // "closes", "refused: <alert title> | <start of the message>", or the name the account got.
    QString outcome;
};

// Uses the window, settle, alerts, titled and edits of the TaglistEditingTest fixture. The
// navigation controller is held through a QPointer, so deleting it at the end of a case leaves it
// null and the delete in TearDown does nothing.
class NameFormsTest : public TaglistEditingTest {
protected:
    // Pushes the form over a screen in a navigation controller on the window.
    void show(GRNameFormViewController *form, GRTag *node)
    {
        // The tag is set before the push, so the form already has it when it appears.
        form->setFeed(node);
        // A plain controller sits under the form, so a form that pops itself leaves a stack of
        // one; save reads that as "closes".
        navigation = new ui::NavigationController(new ui::ViewController);
        navigation->view()->setFrame(QRectF(0, 0, 400, 500));
        window.contentView()->addSubview(navigation->view());
        navigation->pushViewController(form, false);
        settle();
    }
    void TearDown() override
    {
        // Deleting the navigation controller also removes its view from the window before the
        // fixture's own teardown runs.
        delete navigation.data();
        TaglistEditingTest::TearDown();
    }
    // Types into the form and saves; answers what became of it.
    QString save(GRNameFormViewController *form, const QString &typed)
    {
        // Counting the alerts first tells an alert raised by this save apart from earlier ones.
        const int shownBefore = int(alerts.shown.size());
        form->titleCell()->textField()->setText(typed);
        form->saveInfo();
        settle();
        if (alerts.shown.size() > shownBefore) {
            ui::AlertView *alert = alerts.shown.last();
            // Builds the same "refused: title | message" shape the tables use and compares the
            // whole message. For example, an empty new-folder name gives "refused: No name |
            // Please enter a name for the new folder.".
            const QString outcome = QStringLiteral("refused: %1 | %2").arg(alert->title(), alert->message());
            // Button 0 dismisses the alert, so the next case starts with none open.
            alerts.clickButton(0);
            return outcome;
        }
        // "stays" is in no table, so a form that neither alerts nor pops fails any comparison.
        return navigation->viewControllers().size() == 1 ? QStringLiteral("closes") : QStringLiteral("stays");
    }

    QPointer<ui::NavigationController> navigation;
};

// The expected refusal joins the quoted, trimmed name, this text, a space and List.
const QString Forbidden = QStringLiteral(" is not a valid tag name. The following characters are not allowed: ");
const QString List = QString::fromUtf8("\"、<、>、?、&、/、\\、^");

} // namespace

TEST_F(NameFormsTest, ARenameIsTrimmedAndRefusedWhenForbiddenOrTaken)
{
    // Unchanged, trailing-blank and blank-only text all close without an edit. Forbidden
    // characters are checked after trimming, so "  a/b " is reported as "a/b". Titles held by a
    // folder, a state or another feed are refused. Only the last row renames; it must stay last,
    // because each pass looks up the feed by the title "A1".
    const NameCase cases[] = {
        {"unchanged", "A1", "closes"},
        {"the title with blanks after it is the title", "A1  ", "closes"},
        {"blanks only", "  \t ", "closes"},
        {"an ampersand", "Rock & Roll", "refused: Operation failed | \"Rock & Roll\" " + Forbidden + " " + List},
        {"a slash, after trimming", "  a/b ", "refused: Operation failed | \"a/b\" " + Forbidden + " " + List},
        {"a folder's title", "Beta", "refused: Operation failed | The name you want to modify has been exist!"},
        {"a state's title", "Starred items", "refused: Operation failed | The name you want to modify has been exist!"},
        {"another feed's title", "T2", "refused: Operation failed | The name you want to modify has been exist!"},
        {"a new name, trimmed of blanks and line breaks", "  Alpha One \n", "Alpha One"},
    };
    // Each case gets a new form on a new navigation stack, deleted at the end of the pass.
    for (const NameCase &c : cases) {
        auto *form = new GRiPadFeedTitleViewController;
        show(form, titled("A1"));
        // The title is captured so refused and no-op saves can be shown to leave it unchanged.
        const QString before = titled("A1") ? titled("A1")->title() : QString();
        const QString outcome = save(form, QString::fromUtf8(c.typed));
        // A refusal also leaves the typed text in the field, so it can be corrected in place.
        if (c.outcome.startsWith("refused") || c.outcome == "closes") {
            EXPECT_EQ(outcome, c.outcome) << c.name;
            EXPECT_EQ(titled("A1")->title(), before) << c.name;
            if (c.outcome.startsWith("refused")) {
                EXPECT_EQ(form->titleCell()->textField()->text(), QString::fromUtf8(c.typed)) << c.name << ": kept";
            }
        } else {
            EXPECT_EQ(outcome, "closes") << c.name;
            // The tag now found under the new title must still be the same feed id.
            EXPECT_EQ(titled(c.outcome)->id(), "feed/http://a1.example/rss") << c.name;
        }
        delete navigation.data();
    }
    // Across all nine rows only one edit is sent: the trimmed new title.
    EXPECT_EQ(edits(1), QStringList{"edit feed/http://a1.example/rss t=Alpha One"}) << "only the accepted name";
}

TEST_F(NameFormsTest, AFolderIsRenamedOnTheServiceToo)
{
    auto *form = new GRiPadFeedTitleViewController;
    show(form, titled("Gamma"));
    // The cell is filled only when the table lays out its row, hence the layoutIfNeeded before the
    // next check.
    EXPECT_EQ(form->titleCell()->textField()->text(), QString()) << "filled when the row shows";
    form->tableView()->layoutIfNeeded();
    EXPECT_EQ(form->titleCell()->textField()->text(), "Gamma");
    // Return saves, as the Save button does.
    form->titleCell()->textField()->becomeFirstResponder();
    form->titleCell()->textField()->setText("Games");
    QTest::keyClick(form->titleCell()->textField()->editor(), Qt::Key_Return);
    settle();
    // Back to the single root controller: the form has popped.
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    // A folder's id holds its label, so a rename gives the tag a new id and not just a new title.
    EXPECT_EQ(titled("Games")->id(), QStringLiteral("user/%1/label/Games").arg(reader->userId()));
    // The rename names the old label, the new title and the new destination label.
    EXPECT_EQ(edits(1), QStringList{"rename-tag label/Gamma t=Games dest=label/Games"});
}

TEST_F(NameFormsTest, ANewFolderNameIsTrimmedAndCheckedBeforeTheFolderIsMade)
{
    GRTag *a1 = titled("A1");
    // Empty and blank-only names get a "No name" alert. A forbidden character, a feed's title, or
    // a folder's title after trimming is refused. Only "  Fresh  " makes a folder, titled "Fresh".
    const NameCase cases[] = {
        {"empty", "", "refused: No name | Please enter a name for the new folder."},
        {"blanks only", "   ", "refused: No name | Please enter a name for the new folder."},
        {"a forbidden character", "x?y", "refused: Operation failed | \"x?y\" " + Forbidden + " " + List},
        {"a feed's title", "T1", "refused: Operation failed | The name you want to modify has been exist!"},
        {"an existing folder's title, after trimming", " Beta ",
         "refused: Operation failed | The name you want to modify has been exist!"},
        {"a new name, trimmed", "  Fresh  ", "Fresh"},
    };
    for (const NameCase &c : cases) {
        // The new-folder form reports to an info screen for A1. That screen is linked before the
        // form is shown.
        auto *info = new GRiPadFeedInfoViewController;
        info->setFeed(a1);
        auto *form = new GRiPadNewFolderViewController;
        form->setFeedInfoViewController(info);
        show(form, a1);
        const QString outcome = save(form, QString::fromUtf8(c.typed));
        if (c.outcome.startsWith("refused")) {
            EXPECT_EQ(outcome, c.outcome) << c.name;
        } else {
            EXPECT_EQ(outcome, "closes") << c.name;
            GRTag *folder = titled(c.outcome);
            ASSERT_TRUE(folder) << c.name;
            EXPECT_EQ(folder->id(), QStringLiteral("user/%1/label/%2").arg(reader->userId(), c.outcome)) << c.name;
            // The new folder must appear both among the feed's parents and in the info screen's
            // folder list.
            EXPECT_TRUE(a1->parents().contains(folder)) << c.name;
            EXPECT_TRUE(info->belongfolders().contains(folder)) << c.name;
        }
        delete navigation.data();
        delete info;
    }
    // Refused names send nothing; the accepted one is a single edit that adds the feed to
    // label/Fresh.
    EXPECT_EQ(edits(1), QStringList{"edit feed/http://a1.example/rss a=label/Fresh"});
}
