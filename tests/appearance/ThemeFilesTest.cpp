// The shipped theme files and the test theme: every key has a value of its kind, every
// picture they name exists, and the test theme tells its keys apart.
#include "appearance/theme/GRThemeKeys.h"
#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {

// Checks the two bundled theme property lists and a fixture theme against the key catalogue.
// allKeys expands the GR_THEME_*_KEYS macro lists into Key records, each tagged with a Kind. Each
// test reads a theme through readTheme and checks values by kind: colours as three or four unit
// numbers, fonts as a face and a size, pictures by looking for the matching SVG under images/.
// Folders come from the QUILLFEED_BUNDLE and QUILLFEED_FIXTURES environment variables, so both
// must be set before the tests run. Several tests render the committed SVGs with QSvgRenderer to
// check their declared sizes and that their opaque pixels stay away from either theme's selection
// colour.
enum class Kind { Image, Colour, Font, Size, String, Enum };
// One catalogue entry: accessor is the macro's name argument turned into text and is used only in
// failure messages, while key is the plist key every theme must contain.
struct Key {
    const char *accessor;
    QString key;
    Kind kind;
};

QList<Key> allKeys()
{
    QList<Key> keys;
// Each lambda captures keys by reference and appends with a fixed Kind, so the X-macro callbacks
// below only need to pass the name and the key.
#define ADD_KEY(kind) [&](const char *accessor, const char *key) { keys.append({accessor, QString::fromLatin1(key), kind}); }
    const auto image = ADD_KEY(Kind::Image);
    const auto colour = ADD_KEY(Kind::Colour);
    const auto font = ADD_KEY(Kind::Font);
    const auto size = ADD_KEY(Kind::Size);
    const auto string = ADD_KEY(Kind::String);
    const auto enumeration = ADD_KEY(Kind::Enum);
#undef ADD_KEY
// The key lists call these with (name, key), and #name turns the accessor identifier into text;
// entries keep list order, images first, and nothing here removes a key that is listed twice.
#define IMAGE(name, key) image(#name, key);
#define COLOUR(name, key) colour(#name, key);
#define FONT(name, key) font(#name, key);
#define SIZE(name, key) size(#name, key);
#define STRING(name, key) string(#name, key);
#define ENUMERATION(name, key) enumeration(#name, key);
    GR_THEME_IMAGE_KEYS(IMAGE)
    GR_THEME_COLOR_KEYS(COLOUR)
    GR_THEME_FONT_KEYS(FONT)
    GR_THEME_SIZE_KEYS(SIZE)
    GR_THEME_STRING_KEYS(STRING)
    GR_THEME_ENUM_KEYS(ENUMERATION)
#undef IMAGE
#undef COLOUR
#undef FONT
#undef SIZE
#undef STRING
#undef ENUMERATION
    return keys;
}

QString bundlePath()
{
    return qEnvironmentVariable("QUILLFEED_BUNDLE");
}

QString testThemePath()
{
    // The test theme lives in a theme subfolder of the fixtures folder and has its own images
    // folder beside its plists.
    return qEnvironmentVariable("QUILLFEED_FIXTURES") + QStringLiteral("/theme");
}

QVariantMap readTheme(const QString &folder, const QString &file)
{
    // A value that is not a map, including a failed read, records a non-fatal failure with the
    // reader's error text and then yields an empty map, so the callers' contains() checks fail key
    // by key instead of crashing.
    foundation::Error error;
    const QVariant theme = foundation::PropertyList::readFile(QDir(folder).filePath(file), &error);
    EXPECT_EQ(theme.typeId(), QMetaType::QVariantMap) << qPrintable(file) << ": " << qPrintable(error.description());
    return theme.toMap();
}

// Artwork is committed as SVG; the theme names the picture as the platform looks it up.
bool pictureExists(const QString &folder, const QString &name)
{
    // Only .png names count: the four-character suffix is dropped and images/<base>.svg is looked
    // up, e.g. "star.png" passes when images/star.svg exists, and any other suffix fails.
    if (!name.endsWith(QStringLiteral(".png")))
        return false;
    const QString base = name.chopped(4);
    return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("images/") + base + QStringLiteral(".svg")));
}

bool isUnitNumber(const QString &part)
{
    // Accepts text that parses as a double within 0..1 inclusive, e.g. "0.5" and "1" pass while
    // "1.2" and "abc" fail.
    bool ok = false;
    const double value = part.toDouble(&ok);
    return ok && value >= 0 && value <= 1;
}

// Order matters: TheTwoThemesLookDifferent reads index 0 as the light theme and index 1 as the
// dark one.
const QStringList kThemeFiles = {QStringLiteral("theme_default.plist"), QStringLiteral("theme_black.plist")};

// The pictures the screens name themselves rather than through a theme key: both themes show them.
const char *const kNamedPictures[] = {
    // main screen: first-run drag hints; the subscription list's group headers
    "drag_left_pane_hint.png", "drag_left_edge_hint.png", "black_home_group_lt_bg.png", "black_home_group_rt_bg.png",
    "black_home_group_lb_bg.png", "black_home_group_rb_bg.png", "black_taglist_group_info_button_image.png",
    "taglist_group_detail_button_image_default.png", "taglist_group_shadow-line_default.png",
    // reader: the full-text question and the pull-back indicator
    "full_text_select_border_img_up.png", "full_text_select_border_img_down.png", "full_text_selectyes_normal.png",
    "full_text_selectyes_highlighted.png", "full_text_selectno_normal.png", "full_text_selectno_highlighted.png",
    "pullBackCircle.png", "pullBackCircle_tag.png", "pullBackArrow.png", "pullBackArrow_tag.png",
    // overlays and hints
    "loading.png", "loading_check.png", "green_hook.png", "star.png", "staroff.png", "share.png", "shareoff.png",
    "likeOn.png", "likeOff.png", "keepReadOn.png", "keepReadOff.png", "show_new_hint.png", "show_all_hint.png",
    "rotateLocked.png", "rotateUnlock.png", "empty.png",
    // feed search, settings and the subscription list's small tag pictures
    "search_addFeed.png", "search_feedAdded.png", "fullpostSettingButton.png", "fullpostSettingButtonSelected.png",
    "tag_all_items.png", "tag_comments.png", "tag_feed.png", "tag_followers.png", "tag_kept_unread.png",
    "tag_label_open.png", "tag_notes.png", "tag_shared.png", "tag_starred.png",
    // sharing: the Yahoo and Facebook dialogs, Facebook's connect button, the old-skool Delicious header
    "yahoo.png", "closeWindow_normal.png", "fbicon.png", "close.png", "login.png", "login_down.png", "login2.png",
    "login2_down.png", "logout.png", "logout_down.png", "black_skool_head_bg.png", "delicious.png", "dot_up.png",
    "dot_down.png"};

// Swaps the last four characters for .svg under the bundle's images folder without checking the
// suffix, so it only suits names already known to end in .png.
QString svgOf(const QString &picture)
{
    return QDir(bundlePath()).filePath(QStringLiteral("images/") + picture.chopped(4) + QStringLiteral(".svg"));
}

// Parses an "r,g,b[,a]" string of unit floats and ignores alpha, e.g. "1,0.5,0" gives full red,
// half green and no blue; fewer than three parts gives an invalid QColor.
QColor themeColour(const QVariantMap &theme, const QString &key)
{
    const QStringList parts = theme.value(key).toString().split(QLatin1Char(','));
    return parts.size() < 3 ? QColor() : QColor::fromRgbF(parts[0].toFloat(), parts[1].toFloat(), parts[2].toFloat());
}

bool drawsNear(const QImage &image, const QColor &colour)
{
    // Returns on the first pixel that is more than half opaque and whose summed RGB distance from
    // colour is under 24, e.g. pixel (250,100,0) against (255,110,0) differs by 5+10+0=15 and
    // counts as a match.
    constexpr int Tolerance = 24;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 128 && std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                                               + std::abs(pixel.blue() - colour.blue()) < Tolerance)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(ThemeFiles, EveryKeyHasAValueOfItsKindInBothThemes)
{
    // Besides picture names, a string value may be a triple of one-to-three-digit numbers, or a
    // CSS colour written as lowercase six-digit hex or rgba().
    const QRegularExpression cssNumbers(QStringLiteral("^\\d{1,3},\\d{1,3},\\d{1,3}$"));
    const QRegularExpression cssColour(QStringLiteral("^(#[0-9a-f]{6}|rgba\\(\\d+,\\d+,\\d+,[0-9.]+\\))$"));
    // The only words an enum key may hold; the numbers 1 and 2 are accepted separately below.
    const QSet<QString> enumWords = {QStringLiteral("UIBarStyleDefault"), QStringLiteral("UIBarStyleBlack"),
                                     QStringLiteral("UIStatusBarStyleDefault"),
                                     QStringLiteral("UIStatusBarStyleBlackOpaque"),
                                     QStringLiteral("UITableViewCellSelectionStyleNone"), QStringLiteral("center")};
    for (const QString &file : kThemeFiles) {
        const QVariantMap theme = readTheme(bundlePath(), file);
        // allKeys() is rebuilt for each file; a missing key ends the whole test through ASSERT,
        // because every later check would read an empty value.
        for (const Key &key : allKeys()) {
            // SCOPED_TRACE tags every failure in this iteration with the file and the key.
            SCOPED_TRACE(qPrintable(file + QLatin1Char(' ') + key.key));
            ASSERT_TRUE(theme.contains(key.key)) << key.accessor;
            const QString value = theme.value(key.key).toString();
            // Split once here because both colour and font checks read comma-separated parts.
            const QStringList parts = value.split(QLatin1Char(','));
            switch (key.kind) {
            case Kind::Image:
                EXPECT_TRUE(pictureExists(bundlePath(), value)) << qPrintable(value);
                break;
            case Kind::Colour:
                // A colour is unit RGB or RGBA, e.g. "0.2,0.2,0.2,1" has four parts, each within
                // 0..1.
                EXPECT_TRUE(parts.size() == 3 || parts.size() == 4) << qPrintable(value);
                EXPECT_TRUE(std::all_of(parts.begin(), parts.end(), isUnitNumber)) << qPrintable(value);
                break;
            case Kind::Font:
                // A font is "face,size" such as "Helvetica-Bold,14"; the ASSERT ends the test
                // before parts[1] could be read out of range.
                ASSERT_EQ(parts.size(), 2) << qPrintable(value);
                EXPECT_TRUE(parts[0] == QStringLiteral("Helvetica") || parts[0] == QStringLiteral("Helvetica-Bold"));
                EXPECT_GE(parts[1].toDouble(), 12);
                break;
            case Kind::Size:
                // Size parsing is left to GRThemeManager::sizeWithString, so this accepts exactly
                // the forms it reads, and a null result fails.
                EXPECT_FALSE(GRThemeManager::sizeWithString(value).isNull()) << qPrintable(value);
                break;
            case Kind::String:
                // A tail string completes pictures named after a share row ("Email" + tail).
                EXPECT_TRUE(pictureExists(bundlePath(), value) || cssNumbers.match(value).hasMatch() ||
                            cssColour.match(value).hasMatch() || pictureExists(bundlePath(), QStringLiteral("Email") + value))
                    << qPrintable(value);
                break;
            case Kind::Enum:
                // An enum value is one of the allowed words or the literal text 1 or 2; any other
                // number fails.
                EXPECT_TRUE(enumWords.contains(value) || value == QStringLiteral("1") || value == QStringLiteral("2"))
                    << qPrintable(value);
                break;
            }
        }
    }
}

TEST(ThemeFiles, ThePageReadsNumbersForItsRgbColours)
{
    // Unlike colour-kind values, these must be exactly three integer parts, each within 0..255.
    const QStringList rgbKeys = {QStringLiteral("itemview_content_text_color_html"),
                                 QStringLiteral("itemview_link_color_html"),
                                 QStringLiteral("itemview_content_img_circle_color"),
                                 QStringLiteral("itemview_content_img_bg_color"),
                                 QStringLiteral("itemview_date_shadow_color_html"),
                                 QStringLiteral("fullpost_downloading_text_color")};
    for (const QString &file : kThemeFiles) {
        const QVariantMap theme = readTheme(bundlePath(), file);
        for (const QString &key : rgbKeys) {
            const QStringList parts = theme.value(key).toString().split(QLatin1Char(','));
            // ASSERT stops the test at the first key without exactly three parts, naming both the
            // file and the key.
            ASSERT_EQ(parts.size(), 3) << qPrintable(file + QLatin1Char(' ') + key);
            for (const QString &part : parts)
                EXPECT_TRUE(part.toInt() >= 0 && part.toInt() <= 255) << qPrintable(key);
        }
    }
}

TEST(ThemeFiles, TheTwoThemesLookDifferent)
{
    // Relies on kThemeFiles order, [0] light and [1] dark: parsed through
    // GRThemeManager::colorWithString, the dark window background must have a strictly lower
    // lightnessF.
    const QVariantMap light = readTheme(bundlePath(), kThemeFiles[0]);
    const QVariantMap dark = readTheme(bundlePath(), kThemeFiles[1]);
    EXPECT_LT(GRThemeManager::colorWithString(dark.value(QStringLiteral("key_window_background_color")).toString())
                  .lightnessF(),
              GRThemeManager::colorWithString(light.value(QStringLiteral("key_window_background_color")).toString())
                  .lightnessF());
    EXPECT_EQ(light.value(QStringLiteral("bar_style")), QStringLiteral("UIBarStyleDefault"));
    EXPECT_EQ(dark.value(QStringLiteral("bar_style")), QStringLiteral("UIBarStyleBlack"));
}

TEST(ThemeFiles, TheTestThemeGivesEveryColourAndPictureKeyItsOwnColour)
{
    // seen spans both files, so no colour value may repeat across the two test themes either;
    // colourKeys is per file and only skips a key listed twice within one file.
    QSet<QString> seen;
    for (const QString &file : kThemeFiles) {
        const QVariantMap theme = readTheme(testThemePath(), file);
        QSet<QString> colourKeys;
        for (const Key &key : allKeys()) {
            ASSERT_TRUE(theme.contains(key.key)) << qPrintable(file + QLatin1Char(' ') + key.key);
            if (key.kind == Kind::Colour && !colourKeys.contains(key.key)) {
                colourKeys.insert(key.key);
                const QString value = theme.value(key.key).toString();
                EXPECT_FALSE(seen.contains(value)) << qPrintable(key.key) << " shares " << qPrintable(value);
                seen.insert(value);
            }
            // Picture keys are looked up in the fixture theme's own images folder, not in the
            // bundle's.
            if (key.kind == Kind::Image) {
                EXPECT_TRUE(pictureExists(testThemePath(), theme.value(key.key).toString())) << qPrintable(key.key);
            }
        }
    }
}

// Each picture a screen names itself is in the bundle and draws something at its size (a missing one
// leaves its view 0 by 0).
TEST(ThemeFiles, EveryPictureNamedByAScreenIsInTheBundle)
{
    // Only existence is checked for the list; the callout below is the one picture whose declared
    // size is also fixed.
    for (const char *name : kNamedPictures) {
        const QString picture = QString::fromLatin1(name);
        EXPECT_TRUE(pictureExists(bundlePath(), picture)) << name;
    }
    // The question's callout is the size the reader gives it, so nothing of it is cut off.
    const QString border = QDir(bundlePath()).filePath(QStringLiteral("images/full_text_select_border_img_up.svg"));
    // defaultSize is the size the SVG itself declares, so the artwork must be drawn at 338 by 244
    // and not scaled to it.
    EXPECT_EQ(QSvgRenderer(border).defaultSize(), QSize(338, 244));
}

// One picture for both themes cannot wear either theme's accent: in the other theme it would stand
// out as a stranger (a blue answer in the dark theme's orange).
TEST(ThemeFiles, PicturesNamedByAScreenWearNeitherThemesAccent)
{
    // One accent per theme, the selected-cell background, parsed from unit floats by themeColour.
    QList<QColor> accents;
    for (const QString &file : kThemeFiles)
        accents.append(themeColour(readTheme(bundlePath(), file), QStringLiteral("itemlist_cell_selected_background_color")));
    for (const char *name : kNamedPictures) {
        // Each picture is rendered at its declared size onto a transparent ARGB32 image, so only
        // drawn pixels reach the alpha above 128 that drawsNear requires.
        QSvgRenderer renderer(svgOf(QString::fromLatin1(name)));
        QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        // The painter is ended before the image is read, so every drawn pixel is in the image.
        painter.end();
        for (const QColor &accent : accents)
            EXPECT_FALSE(drawsNear(image, accent)) << name << " wears " << qPrintable(accent.name());
    }
}

// A picture a screen stretches over a frame of fixed size is drawn at that size: stretched from a
// smaller one, its rounded ends turn blocky.
TEST(ThemeFiles, PicturesDrawnOverAFixedFrameHaveItsSize)
{
    // Each case pairs a theme key with the frame, in pixels, that a screen stretches its picture
    // over.
    const struct {
        const char *key;
        QSize frame;
    } cases[] = {{"delicious_yahoo_sign_button_normal_image", {367, 46}},
                 {"delicious_yahoo_sign_button_click_image", {367, 46}},
                 // the composers' text frame: Sina Weibo's; Twitter's is a little narrower
                 {"service_textview_bg", {430, 200}},
                 {"service_textview_ignor_bg", {430, 200}}};
    for (const QString &file : kThemeFiles) {
        const QVariantMap theme = readTheme(bundlePath(), file);
        for (const auto &c : cases) {
            // The theme maps the key to a .png name; svgOf swaps in the committed SVG, whose
            // declared size must equal the frame in both themes.
            const QString picture = theme.value(QString::fromLatin1(c.key)).toString();
            EXPECT_EQ(QSvgRenderer(svgOf(picture)).defaultSize(), c.frame) << qPrintable(file) << " " << c.key;
        }
    }
}
