/*
 * Checks TableUpdate, which collects announced row and section inserts, deletes and reloads into
 * one batch. resolve compares them with the row counts before and after, returning an empty string
 * when they add up and a reason otherwise. After a successful resolve, newIndexPath and
 * oldIndexPath map rows across the change, and leaving and arriving give each row's animation.
 * Every case announces, then resolves, then queries, on a fresh update.
 */
#include "platform/ui/tables/TableUpdate.h"

#include <functional>
#include <gtest/gtest.h>

using namespace ui;

namespace {

using Anim = TableViewRowAnimation;

struct Mapping
{
    const char *name;
    std::vector<int> before;
    std::vector<int> after;
    // Replays the announcement calls on the fresh TableUpdate the loop makes for each case.
    std::function<void(TableUpdate &)> announce;
    // Rows before and where they are after (an invalid path: gone).
    std::vector<std::pair<IndexPath, IndexPath>> moves;
    // Rows after that are new.
    std::vector<IndexPath> arrived;
};

} // namespace

TEST(TableUpdate, MapsEveryRowFromBeforeToItsPlaceAfter)
{
    const Mapping cases[] = {
        {"a row inserted",
         {5},
         {6},
         [](TableUpdate &u) { u.insertRows({{0, 2}}, Anim::Fade); },
         {{{0, 1}, {0, 1}}, {{0, 2}, {0, 3}}, {{0, 4}, {0, 5}}},
         {{0, 2}}},
        // Deletions count in the rows before, insertions in the rows after.
        {"deleted and inserted in one batch",
         {10},
         {9},
         [](TableUpdate &u) {
             // The insert is announced first, yet the deletes still name rows before. Rows: 10 − 2
             // + 1 = 9. Old row 3 is the second survivor after old 0, so it lands at 2, behind the
             // new row 0.
             u.insertRows({{0, 0}}, Anim::Fade);
             u.deleteRows({{0, 1}, {0, 2}}, Anim::Fade);
         },
         {{{0, 0}, {0, 1}}, {{0, 1}, {}}, {{0, 2}, {}}, {{0, 3}, {0, 2}}, {{0, 9}, {0, 8}}},
         {{0, 0}}},
        {"a row reloaded",
         {3},
         {3},
         [](TableUpdate &u) { u.reloadRows({{0, 1}}, Anim::Fade); },
         {{{0, 0}, {0, 0}}, {{0, 1}, {}}, {{0, 2}, {0, 2}}},
         {{0, 1}}},
        {"a section inserted in front",
         {2, 3},
         {4, 2, 3},
         [](TableUpdate &u) { u.insertSections({0}, Anim::Top); },
         {{{0, 1}, {1, 1}}, {{1, 2}, {2, 2}}},
         {{0, 0}, {0, 3}}},
        // Rows announced inside a section that goes are part of it.
        {"a section deleted",
         {2, 3, 1},
         {2, 1},
         [](TableUpdate &u) {
             // Counts: 6 − 3 = 3 rows in {2, 1}. They add up only if row 1.0 is not subtracted a
             // second time on top of its section.
             u.deleteSections({1}, Anim::Fade);
             u.deleteRows({{1, 0}}, Anim::Fade);
         },
         {{{0, 1}, {0, 1}}, {{1, 0}, {}}, {{1, 2}, {}}, {{2, 0}, {1, 0}}},
         {}},
        {"a section reloaded with more rows",
         {2, 3},
         {5, 3},
         [](TableUpdate &u) { u.reloadSections({0}, Anim::Fade); },
         {{{0, 0}, {}}, {{1, 2}, {1, 2}}},
         {{0, 0}, {0, 4}}},
        {"nothing announced",
         {4},
         {4},
         [](TableUpdate &) {},
         {{{0, 3}, {0, 3}}},
         {}},
    };
    for (const Mapping &c : cases) {
        TableUpdate update;
        c.announce(update);
        // ASSERT ends the whole test at the first case whose counts do not resolve, so no mapping
        // is checked on an update that was refused.
        ASSERT_EQ(update.resolve(c.before, c.after), QString()) << c.name;
        for (const auto &[before, after] : c.moves) {
            EXPECT_EQ(update.newIndexPath(before), after) << c.name << " from " << before;
            // A row that is gone has no place after, so the way back is only checked for rows that
            // survive.
            if (after.isValid()) {
                EXPECT_EQ(update.oldIndexPath(after), before) << c.name << " back from " << after;
            }
        }
        // A row that is new after maps back to an invalid path, not to whatever row sat there
        // before.
        for (const IndexPath &path : c.arrived)
            EXPECT_EQ(update.oldIndexPath(path), IndexPath()) << c.name << " new " << path;
    }
}

TEST(TableUpdate, SaysWhyCountsThatDoNotAddUp)
{
    struct Case
    {
        const char *name;
        std::vector<int> before;
        std::vector<int> after;
        std::function<void(TableUpdate &)> announce;
    };
    // Each case breaks one rule. For example, 5 + 1 ≠ 7; row 5 of five rows or row 6 of six is
    // past the end; and one section grows to two with nothing announced.
    const Case cases[] = {
        {"rows changed unannounced", {5}, {6}, [](TableUpdate &) {}},
        {"one insert announced, two made", {5}, {7}, [](TableUpdate &u) { u.insertRows({{0, 0}}, Anim::Fade); }},
        {"a deleted row that never was", {5}, {4}, [](TableUpdate &u) { u.deleteRows({{0, 5}}, Anim::Fade); }},
        {"an inserted row past the end", {5}, {6}, [](TableUpdate &u) { u.insertRows({{0, 6}}, Anim::Fade); }},
        {"deleted and reloaded", {5}, {4}, [](TableUpdate &u) {
             // Here the counts do add up (5 − 1 = 4), so the rejection must come from naming one
             // row as both deleted and reloaded.
             u.deleteRows({{0, 1}}, Anim::Fade);
             u.reloadRows({{0, 1}}, Anim::Fade);
         }},
        {"a section too many", {2}, {2, 1}, [](TableUpdate &) {}},
        {"rows of a section that did not exist", {2}, {1}, [](TableUpdate &u) { u.deleteRows({{3, 0}}, Anim::Fade); }},
        {"a deleted section that never was", {2}, {}, [](TableUpdate &u) { u.deleteSections({1}, Anim::Fade); }},
    };
    for (const Case &c : cases) {
        TableUpdate update;
        c.announce(update);
        // Only that a reason is given is checked, not its wording.
        EXPECT_FALSE(update.resolve(c.before, c.after).isEmpty()) << c.name;
    }
}

TEST(TableUpdate, EachRowLeavesAndArrivesWithItsOwnAnimation)
{
    TableUpdate update;
    update.deleteRows({{0, 1}}, Anim::Left);
    update.reloadRows({{0, 3}}, Anim::Right);
    update.insertRows({{0, 0}}, Anim::Top);
    update.insertSections({1}, Anim::Bottom);
    update.deleteSections({1}, Anim::Middle);
    // Section 0 keeps 5 rows (− 1 + 1, and the reload changes no count). Section 1 is deleted and
    // inserted in the same batch, so its 2 rows before and 4 after need not match.
    ASSERT_EQ(update.resolve({5, 2}, {5, 4}), QString());
    EXPECT_EQ(update.leaving({0, 1}), Anim::Left);
    EXPECT_EQ(update.leaving({0, 3}), Anim::Right);
    // Row 1.0 goes with its deleted section, so it takes the section's animation, not one of its
    // own.
    EXPECT_EQ(update.leaving({1, 0}), Anim::Middle);
    EXPECT_EQ(update.arriving({0, 0}), Anim::Top);
    EXPECT_EQ(update.arriving({0, 3}), Anim::Right) << "the reloaded row, at its place after";
    // Row 1.2 only exists in the newly inserted section of four rows, so it arrives with that
    // section's animation.
    EXPECT_EQ(update.arriving({1, 2}), Anim::Bottom);
}
