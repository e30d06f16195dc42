// Every picture of the bundle on one sheet, to look at the artwork as a whole: each name once, its
// light ("default_") and dark ("black_") drawing side by side on their theme's window colour, a
// picture shared by both themes on both colours, its name under it.
//
//   quillfeed-contact-sheet <bundle folder> <sheet.png> [part of a name]...
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCellWidth = 200;
constexpr int kPictureBox = 150;
constexpr int kCaption = 34;
constexpr int kColumns = 10; // cells: five names a row

const QColor LightWindow(0xdf, 0xe3, 0xe8);
const QColor DarkWindow(0x10, 0x13, 0x16);

struct Entry
{
    QString light; // file of the light drawing
    QString dark;  // file of the dark drawing
};

// Pictures by their name without the theme's prefix.
QMap<QString, Entry> collect(const QDir &images, const QStringList &filters)
{
    QMap<QString, Entry> entries;
    for (const QFileInfo &file : images.entryInfoList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
        QString name = file.completeBaseName();
        bool light = true, dark = true;
        if (name.startsWith(QLatin1String("default_"))) {
            name.remove(0, 8);
            dark = false;
        } else if (name.startsWith(QLatin1String("black_"))) {
            name.remove(0, 6);
            light = false;
        }
        if (!filters.isEmpty() && std::none_of(filters.begin(), filters.end(), [&](const QString &f) {
                return name.contains(f, Qt::CaseInsensitive);
            }))
            continue;
        Entry &entry = entries[name];
        if (light)
            entry.light = file.filePath();
        if (dark)
            entry.dark = file.filePath();
    }
    // A picture the code names with one of the prefixes is not a theme's: it shows on both.
    for (Entry &entry : entries) {
        if (entry.light.isEmpty())
            entry.light = entry.dark;
        if (entry.dark.isEmpty())
            entry.dark = entry.light;
    }
    return entries;
}

// One cell: the picture at its own size, halved only when it does not fit, on the window colour.
void drawCell(QPainter &painter, QPoint origin, const QString &file, const QColor &window, const QString &caption)
{
    const QRect box(origin, QSize(kCellWidth, kPictureBox));
    painter.fillRect(QRect(origin, QSize(kCellWidth, kPictureBox + kCaption)), window);
    painter.setPen(QColor(128, 128, 128, 90));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    QSvgRenderer renderer;
    if (!file.isEmpty())
        renderer.load(file);
    if (file.isEmpty() || !renderer.isValid()) {
        painter.setPen(Qt::red);
        painter.drawText(box, Qt::AlignCenter, file.isEmpty() ? QStringLiteral("missing") : QStringLiteral("invalid"));
    } else {
        QSizeF size = renderer.defaultSize();
        const qreal scale = std::min({1.0, (kCellWidth - 8) / size.width(), (kPictureBox - 8) / size.height()});
        size *= scale;
        const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                            size.height());
        renderer.render(&painter, target);
        painter.setPen(QColor(255, 0, 255, 120));
        painter.drawRect(target.adjusted(-0.5, -0.5, 0.5, 0.5));
        if (scale < 1)
            painter.drawText(box.adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignRight,
                             QStringLiteral("×%1").arg(scale, 0, 'g', 2));
    }
    painter.setPen(window.lightness() > 128 ? Qt::black : Qt::white);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QSize own = renderer.isValid() ? renderer.defaultSize() : QSize();
    painter.drawText(QRect(origin.x() + 2, origin.y() + kPictureBox, kCellWidth - 4, kCaption),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere,
                     QStringLiteral("%1 %2×%3").arg(caption).arg(own.width()).arg(own.height()));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: quillfeed-contact-sheet <bundle folder> <sheet.png> [part of a name]...\n");
        return 2;
    }
    const QMap<QString, Entry> entries = collect(QDir(arguments[1] + QStringLiteral("/images")), arguments.mid(3));
    const int rows = int((entries.size() * 2 + kColumns - 1) / kColumns);
    QImage sheet(kColumns * kCellWidth, std::max(1, rows) * (kPictureBox + kCaption), QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    int cell = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        for (bool dark : {false, true}) {
            const QPoint origin((cell % kColumns) * kCellWidth, (cell / kColumns) * (kPictureBox + kCaption));
            drawCell(painter, origin, dark ? it->dark : it->light, dark ? DarkWindow : LightWindow, it.key());
            ++cell;
        }
    }
    painter.end();
    if (!sheet.save(arguments[2])) {
        std::fprintf(stderr, "quillfeed-contact-sheet: cannot write %s\n", qPrintable(arguments[2]));
        return 1;
    }
    std::printf("%lld pictures on %s\n", static_cast<long long>(entries.size()), qPrintable(arguments[2]));
    return 0;
}
