/*
 * The general pasteboard over a PasteboardStore: the desktop clipboard by default, or a store
 * installed in its place. Every read and write goes through store(), and each write replaces all
 * the contents with a new QMimeData. When the current store reports a change, ChangedNotification
 * is posted with the formats it now holds. Pasteboard type names map to MIME formats through
 * mimeFormatForType.
 */
#include "platform/system/Pasteboard.h"

#include "platform/foundation/NotificationCenter.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace sys {

namespace {

const QString PlainTextFormat = QStringLiteral("text/plain");
// Types of the programs' own are kept under one prefix, their names escaped.
const QString CustomFormatPrefix = QStringLiteral("application/x-pasteboard-type.");

// The desktop's clipboard; its changes come from Qt, whoever made them.
class ClipboardStore : public PasteboardStore {
public:
    const QMimeData *contents() const override { return QGuiApplication::clipboard()->mimeData(); }
    // The clipboard takes ownership of the QMimeData.
    void setContents(QMimeData *data) override { QGuiApplication::clipboard()->setMimeData(data); }
    void setChangeHandler(std::function<void()> handler) override
    {
        // The earlier connection is dropped, so at most one handler is connected.
        QObject::disconnect(m_connection);
        m_connection = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                                        [handler = std::move(handler)] { handler(); });
    }

private:
    QMetaObject::Connection m_connection;
};

} // namespace

Pasteboard::Pasteboard() : m_clipboard(std::make_unique<ClipboardStore>())
{
    // The clipboard's handler is never removed, so a clipboard change still posts, then with the
    // current store's formats.
    m_clipboard->setChangeHandler([this] { contentsChanged(); });
}

Pasteboard &Pasteboard::generalPasteboard()
{
    // Allocated once and never deleted.
    static Pasteboard *pasteboard = new Pasteboard;
    return *pasteboard;
}

void Pasteboard::setStore(PasteboardStore *store)
{
    generalPasteboard().install(store);
}

void Pasteboard::install(PasteboardStore *store)
{
    // The replaced store's handler is cleared first, so it cannot post for this pasteboard
    // afterwards.
    if (m_installed)
        m_installed->setChangeHandler({});
    m_installed = store;
    if (m_installed)
        m_installed->setChangeHandler([this] { contentsChanged(); });
}

PasteboardStore &Pasteboard::store() const
{
    return m_installed ? *m_installed : *m_clipboard;
}

void Pasteboard::contentsChanged()
{
    const QMimeData *data = store().contents();
    const QStringList formats = data ? data->formats() : QStringList();
    QVariantMap userInfo;
    // Empty contents post the notification without the added-types key.
    if (!formats.isEmpty())
        userInfo.insert(QString::fromLatin1(ChangedTypesAddedKey), formats);
    foundation::NotificationCenter::defaultCenter().post(QString::fromLatin1(ChangedNotification), this, userInfo);
}

QString Pasteboard::name() const
{
    return QStringLiteral("com.quillfeed.pasteboard.general");
}

QString Pasteboard::mimeFormatForType(const QString &type)
{
    if (type == QLatin1String(PlainTextType))
        return PlainTextFormat;
    // A type with a slash and no leading "$", such as "image/png", is used as is.
    if (type.contains(QLatin1Char('/')) && !type.startsWith(QLatin1Char('$')))
        return type; // already a MIME type, as the picture's
    // Other names get the prefix with their name percent-encoded: "my type" becomes the prefix
    // plus "my%20type".
    return CustomFormatPrefix + QString::fromLatin1(QUrl::toPercentEncoding(type));
}

QString Pasteboard::string() const
{
    const QMimeData *data = store().contents();
    // No contents gives a null string.
    return data ? data->text() : QString();
}

void Pasteboard::setString(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    store().setContents(data);
}

QByteArray Pasteboard::dataForPasteboardType(const QString &type) const
{
    const QMimeData *data = store().contents();
    return data ? data->data(mimeFormatForType(type)) : QByteArray();
}

void Pasteboard::setDataForPasteboardType(const QByteArray &bytes, const QString &type)
{
    auto *data = new QMimeData;
    data->setData(mimeFormatForType(type), bytes);
    store().setContents(data);
}

void Pasteboard::setPngImage(const QImage &image)
{
    // A null image leaves the pasteboard unchanged.
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto *data = new QMimeData;
    // The image is stored both as image data and as PNG bytes under PngType, so either kind of
    // reader finds it.
    data->setImageData(image);
    data->setData(QString::fromLatin1(PngType), png);
    generalPasteboard().store().setContents(data);
}

} // namespace sys
