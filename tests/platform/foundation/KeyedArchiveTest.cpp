/*
 * Round-trips values and self-archiving objects through KeyedArchiver and KeyedUnarchiver, and
 * checks the errors each gives. Note follows the Coding contract: archivedClassName names the
 * class, encodeWithCoder writes keyed fields, and a static create reads them back, found by class
 * name in the ClassTable given to the unarchiver. An archive is a property list whose $objects
 * table is indexed by Uid, with $top pointing at the root. The tests can therefore read an archive
 * as a plist, edit it and write it back to feed the unarchiver broken input. Unwritable values
 * give code 4866 and each broken archive tried gives 4864, both in the KeyedArchive domain.
 */
#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using foundation::Error;
using foundation::KeyedArchiver;
using foundation::KeyedUnarchiver;
using foundation::Uid;

namespace {

// A small self-archiving record with a version check, like the system's own records.
class Note : public foundation::Coding {
public:
    QString title;
    QVariantList tags;
    qint32 count = 0;
    qint64 millis = 0;
    double latitude = 0;
    float accuracy = 0;
    bool crashed = false;
    QDateTime created = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    std::shared_ptr<Note> parent;
    QVariantList children;
    // Written first under "!version!"; create returns nullptr for any other value, and the
    // unarchiver then puts an invalid value where the object was.
    qint32 version = 1;

    QString archivedClassName() const override { return "Note"; }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        coder.encodeInt32(version, "!version!");
        coder.encodeObject(title, "title");
        coder.encodeObject(tags, "tags");
        coder.encodeInt32(count, "count");
        coder.encodeInt64(millis, "millis");
        coder.encodeDouble(latitude, "latitude");
        coder.encodeFloat(accuracy, "accuracy");
        coder.encodeBool(crashed, "crashed");
        coder.encodeObject(created, "created");
        coder.encodeObject(parent, "parent");
        coder.encodeObject(children, "children");
        coder.encodeObject(QString("dollar"), "$class"); // must not clash with the archive's own key
    }

    static foundation::CodingPtr create(KeyedUnarchiver &coder)
    {
        if (coder.decodeInt32("!version!") != 1)
            return nullptr;
        auto note = std::make_shared<Note>();
        note->title = coder.decodeObject("title").toString();
        note->tags = coder.decodeObject("tags").toList();
        note->count = coder.decodeInt32("count");
        note->millis = coder.decodeInt64("millis");
        note->latitude = coder.decodeDouble("latitude");
        note->accuracy = coder.decodeFloat("accuracy");
        note->crashed = coder.decodeBool("crashed");
        note->created = coder.decodeObject("created").toDateTime();
        // decodeObjectOfClass gives a Note pointer, or null when the key holds a null parent.
        note->parent = coder.decodeObjectOfClass<Note>("parent");
        note->children = coder.decodeObject("children").toList();
        // These checks run on every Note that is decoded: a missing key reads as 0, and a key that
        // holds text also reads as 0 as a number instead of failing.
        EXPECT_EQ(coder.decodeObject("$class"), QVariant("dollar"));
        EXPECT_FALSE(coder.containsValueForKey("absent"));
        EXPECT_EQ(coder.decodeInt64("absent"), 0);
        EXPECT_EQ(coder.decodeInt32("title"), 0); // not a number
        return note;
    }
};

// Maps the class name "Note" to its factory; unarchiving with an empty table cannot make a Note
// and fails, as the unknown class case shows.
const KeyedUnarchiver::ClassTable kClasses{{"Note", &Note::create}};

QVariantMap archiveAsPlist(const QByteArray &data)
{
    return foundation::PropertyList::read(data).toMap();
}

QByteArray archiveFromPlist(const QVariantMap &archive)
{
    // Writing an edited map back as a binary plist gives bytes the unarchiver reads like any
    // archive.
    return foundation::PropertyList::write(archive, foundation::PropertyList::Format::Binary);
}

} // namespace

TEST(KeyedArchive, RoundTripsValueTrees)
{
    // Covers each kind of value the archiver accepts, including the explicit null marker and
    // nested empty containers.
    const QVariantMap tree{
        {"text", QString("caf\u00e9")},
        {"same", QString("caf\u00e9")},
        {"integer", qint64(-5)},
        {"real", 2.5},
        {"flag", true},
        {"data", QByteArray("\0\1", 2)},
        {"date", QDateTime::fromMSecsSinceEpoch(1300000000123, Qt::UTC)},
        {"url", QUrl("https://example.com/a?b=c")},
        {"null", foundation::nullValue()},
        {"list", QVariantList{1, QVariantList{}, QVariantMap{{"k", "v"}}}},
    };
    Error error;
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(tree, &error);
    ASSERT_FALSE(error) << error.toString().toStdString();
    const QVariant back = KeyedUnarchiver::unarchiveObjectWithData(data, {}, &error);
    ASSERT_FALSE(error) << error.toString().toStdString();
    EXPECT_EQ(back.toMap(), tree);
    // The null marker is still recognised after the round trip rather than coming back as an
    // invalid QVariant.
    EXPECT_TRUE(foundation::isNullValue(back.toMap()["null"]));

    // The archive has the keyed archiver's shape.
    const QVariantMap archive = archiveAsPlist(data);
    EXPECT_EQ(archive["$archiver"], QVariant("NSKeyedArchiver"));
    EXPECT_EQ(archive["$version"], QVariant(qint64(100000)));
    // Entry 0 of the object table is the "$null" string, and $top maps "root" to a Uid index into
    // that table.
    EXPECT_EQ(archive["$objects"].toList().first(), QVariant("$null"));
    EXPECT_TRUE(archive["$top"].toMap()["root"].canConvert<Uid>());
}

TEST(KeyedArchive, ADecimalNumberIsKeptAsARealInArchivesAndPropertyLists)
{
    // fromJsonText returns an optional, which is dereferenced here because "2.75" parses.
    const QVariant decimal = QVariant::fromValue(*foundation::DecimalNumber::fromJsonText("2.75"));
    const QVariantMap tree{{"comment", QVariantMap{{"score", decimal}}}};
    Error error;
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(tree, &error);
    ASSERT_FALSE(error) << error.toString().toStdString();
    const QVariant back = KeyedUnarchiver::unarchiveObjectWithData(data, {}, &error);
    // The decimal comes back as a plain double 2.75, both from the keyed archive and from an XML
    // property list.
    EXPECT_EQ(back.toMap()["comment"].toMap()["score"], QVariant(2.75));

    using foundation::PropertyList;
    const QVariant read = PropertyList::read(PropertyList::write(tree, PropertyList::Format::Xml, &error));
    ASSERT_FALSE(error) << error.toString().toStdString();
    EXPECT_EQ(read.toMap()["comment"].toMap()["score"], QVariant(2.75));
}

TEST(KeyedArchive, RoundTripsObjectsThatArchiveThemselves)
{
    auto root = std::make_shared<Note>();
    root->title = "root";
    // NaN never equals itself, so it is checked with isnan below instead of being compared.
    root->latitude = std::numeric_limits<double>::quiet_NaN();
    auto child = std::make_shared<Note>();
    child->title = "child";
    child->tags = {"a", "b"};
    child->count = -7;
    // 2^42 does not fit in 32 bits, so this checks that encodeInt64 keeps the high bits.
    child->millis = qint64(1) << 42;
    child->accuracy = 0.5f;
    child->crashed = true;
    child->created = QDateTime::fromMSecsSinceEpoch(978307200500, Qt::UTC);
    // The child points back at root while root lists the child, which makes a cycle that the first
    // archive has to refuse.
    child->parent = root;
    // The same child twice: stored once and read back as one object.
    root->children = {foundation::codingValue(child), foundation::codingValue(child)};

    QTemporaryDir dir;
    const QString path = dir.filePath("Library/current.archive");
    Error error;
    // The archive refuses with an error that says "contains itself", and Library/ does not yet
    // exist in the new temporary folder.
    ASSERT_FALSE(KeyedArchiver::archiveRootObject(foundation::codingValue(root), path,
                                                  foundation::FileProtection::Default, &error));
    EXPECT_TRUE(error.description().contains("contains itself")) << error.toString().toStdString();

    child->parent = nullptr;
    // With the cycle broken the same tree archives, and because Library/ did not exist, this
    // success shows the missing folder is created.
    ASSERT_TRUE(KeyedArchiver::archiveRootObject(foundation::codingValue(root), path,
                                                 foundation::FileProtection::Default, &error))
        << error.toString().toStdString();

    const auto back = foundation::codingObject<Note>(KeyedUnarchiver::unarchiveObjectWithFile(path, kClasses, &error));
    ASSERT_TRUE(back) << error.toString().toStdString();
    EXPECT_EQ(back->title, "root");
    EXPECT_TRUE(std::isnan(back->latitude));
    ASSERT_EQ(back->children.size(), 2);
    const auto first = foundation::codingObject<Note>(back->children[0]);
    ASSERT_TRUE(first);
    // Both entries decode to one shared object, because the child was stored once.
    EXPECT_EQ(first, foundation::codingObject<Note>(back->children[1]));
    EXPECT_EQ(first->title, "child");
    EXPECT_EQ(first->tags, (QVariantList{"a", "b"}));
    EXPECT_EQ(first->count, -7);
    EXPECT_EQ(first->millis, qint64(1) << 42);
    EXPECT_EQ(first->accuracy, 0.5f);
    EXPECT_TRUE(first->crashed);
    EXPECT_EQ(first->created, child->created);
    EXPECT_EQ(first->parent, nullptr);
}

TEST(KeyedArchive, AFactoryCanDiscardAnObject)
{
    auto note = std::make_shared<Note>();
    // Version 2 makes Note::create return nullptr, so that entry reads back invalid while the rest
    // of the list loads and no error is set.
    note->version = 2;
    Error error;
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(
        QVariantList{foundation::codingValue(note), "kept"}, &error);
    const QVariantList back = KeyedUnarchiver::unarchiveObjectWithData(data, kClasses, &error).toList();
    ASSERT_FALSE(error);
    ASSERT_EQ(back.size(), 2);
    EXPECT_FALSE(back[0].isValid());
    EXPECT_EQ(back[1], QVariant("kept"));
}

TEST(KeyedArchive, RefusesWhatCannotBeArchived)
{
    // Three values are refused: a QPoint, an invalid QDateTime nested inside a map, and a quint64
    // of 2^63, which is one above the largest qint64.
    const QVariant refused[] = {
        QVariant(QPoint(1, 2)),
        QVariant(QVariantMap{{"bad", QVariantList{QDateTime()}}}),
        QVariant(quint64(1) << 63),
    };
    for (const QVariant &value : refused) {
        Error error;
        // A refusal gives empty data rather than a partial archive.
        EXPECT_TRUE(KeyedArchiver::archivedDataWithRootObject(value, &error).isEmpty());
        EXPECT_EQ(error.domain(), "KeyedArchive");
        EXPECT_EQ(error.code(), 4866);
    }
}

TEST(KeyedArchive, BrokenArchivesGiveErrorsNotCrashes)
{
    auto note = std::make_shared<Note>();
    note->tags = {"x"};
    const QByteArray good = KeyedArchiver::archivedDataWithRootObject(
        QVariantMap{{"note", foundation::codingValue(note)}, {"list", QVariantList{1, 2}}});
    const QVariantMap archive = archiveAsPlist(good);

    // Each edit works on a fresh copy of the good archive's plist, so no case builds on another.
    const auto edited = [&](const std::function<void(QVariantMap &)> &edit) {
        QVariantMap copy = archive;
        edit(copy);
        return archiveFromPlist(copy);
    };
    const auto objects = [](QVariantMap &a) -> QVariantList { return a["$objects"].toList(); };
    // Finds the first entry of the object table with the given key.
    const auto indexOf = [&](const QString &key) {
        const QVariantList table = archive["$objects"].toList();
        for (qsizetype i = 0; i < table.size(); ++i)
            if (table[i].toMap().contains(key))
                return i;
        return qsizetype(-1);
    };
    // Finds a dictionary entry by its NS.keys field; the ASSERT_GT also rules out -1 for not found
    // and the "$null" slot at 0.
    const qsizetype dictionary = indexOf("NS.keys");
    ASSERT_GT(dictionary, 0);
    // An archive of a list holding one date, with the date's time replaced.
    const auto dateWithTime = [](double seconds) {
        QVariantMap a = archiveAsPlist(
            KeyedArchiver::archivedDataWithRootObject(QVariantList{QDateTime::fromSecsSinceEpoch(0, Qt::UTC)}));
        QVariantList table = a["$objects"].toList();
        for (QVariant &entry : table) {
            QVariantMap map = entry.toMap();
            if (map.contains("NS.time")) {
                map["NS.time"] = seconds;
                entry = map;
            }
        }
        a["$objects"] = table;
        return archiveFromPlist(a);
    };

    struct Case {
        const char *name;
        QByteArray data;
        KeyedUnarchiver::ClassTable classes;
    };
    QList<Case> cases = {
        {"not a property list", "garbage", kClasses},
        {"not an archive", archiveFromPlist({{"a", 1}}), kClasses},
        {"unknown class", good, {}},
        {"root out of range", edited([](QVariantMap &a) {
             // Uid 9999 points far past the end of the small object table.
             a["$top"] = QVariantMap{{"root", QVariant::fromValue(Uid{9999})}};
         }), kClasses},
        {"root is $null entry itself", edited([](QVariantMap &a) {
             QVariantList table = a["$objects"].toList();
             table.append(QVariant::fromValue(Uid{0}));
             a["$objects"] = table;
             a["$top"] = QVariantMap{{"root", QVariant::fromValue(Uid{quint64(table.size() - 1)})}};
         }), kClasses},
        {"unpaired dictionary", edited([&](QVariantMap &a) {
             QVariantList table = objects(a);
             QVariantMap entry = table[dictionary].toMap();
             // Emptying NS.keys leaves NS.objects holding values that have no keys.
             entry["NS.keys"] = QVariantList{};
             table[dictionary] = entry;
             a["$objects"] = table;
         }), kClasses},
        {"dictionary containing itself", edited([&](QVariantMap &a) {
             QVariantList table = objects(a);
             QVariantMap entry = table[dictionary].toMap();
             QVariantList members = entry["NS.objects"].toList();
             // Pointing the first member at the dictionary's own index makes a cycle, which the
             // reader has to report rather than follow.
             members[0] = QVariant::fromValue(Uid{quint64(dictionary)});
             entry["NS.objects"] = members;
             table[dictionary] = entry;
             a["$objects"] = table;
         }), kClasses},
        {"object without class", edited([&](QVariantMap &a) {
             QVariantList table = objects(a);
             QVariantMap entry = table[dictionary].toMap();
             // Without $class the entry cannot be matched to any kind of object.
             entry.remove("$class");
             table[dictionary] = entry;
             a["$objects"] = table;
         }), kClasses},
        // Times whose milliseconds no date holds.
        {"date far in the future", dateWithTime(9.48e88), kClasses},
        {"date far in the past", dateWithTime(-9.3e15), kClasses},
        {"date at no time", dateWithTime(std::numeric_limits<double>::quiet_NaN()), kClasses},
    };
    // Cutting the good archive at every third length from 1 checks that truncation at any point
    // fails cleanly.
    for (int length = 1; length < good.size(); length += 3)
        cases.append({"truncated", good.left(length), kClasses});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Error error;
        // Every broken case gives an invalid value and the same domain and code, whatever the
        // cause.
        EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(c.data, c.classes, &error).isValid());
        EXPECT_EQ(error.domain(), "KeyedArchive");
        EXPECT_EQ(error.code(), 4864);
    }
    // The untouched archive still reads, which shows the failures come from the edits.
    EXPECT_TRUE(KeyedUnarchiver::unarchiveObjectWithData(good, kClasses).isValid());
    // NS.time counts seconds from 978307200 seconds after the Unix epoch, so -1e9 reads back as
    // Unix time 978307200 - 1000000000, and a negative time within range is accepted.
    EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData(dateWithTime(-1e9), {}),
              QVariantList{QDateTime::fromSecsSinceEpoch(978307200 - 1000000000, Qt::UTC)});
}
