#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QMimeData;

namespace sys {

// Where the pasteboard's contents live: the desktop's clipboard, or a test's recorder.
class PasteboardStore {
public:
    virtual ~PasteboardStore() = default;
    // Null when empty.
    virtual const QMimeData *contents() const = 0;
    // Replaces the contents; the store owns `data`.
    virtual void setContents(QMimeData *data) = 0;
    // Called whenever the contents change, by this process or another.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

// The general pasteboard: text, pictures and data of named types. Types are the platform's
// type names ("public.utf8-plain-text", or a program's own such as "$SomeBridgeData$"); each
// maps to one MIME format on the clipboard. Every change of the contents posts
// ChangedNotification with the pasteboard as object; a change that leaves contents carries their
// MIME formats under ChangedTypesAddedKey (each change replaces the whole contents).
class Pasteboard : public QObject {
    Q_OBJECT
public:
    static constexpr const char *ChangedNotification = "UIPasteboardChangedNotification";
    static constexpr const char *ChangedTypesAddedKey = "UIPasteboardChangedTypesAddedKey";
    static constexpr const char *PlainTextType = "public.utf8-plain-text";
    static constexpr const char *PngType = "image/png";

    static Pasteboard &generalPasteboard();
    // Installs a store in place of the clipboard; nullptr goes back to the clipboard. The caller
    // keeps ownership and uninstalls the store before destroying it.
    static void setStore(PasteboardStore *store);

    // The name other programs find this pasteboard by.
    QString name() const;

    QString string() const;
    void setString(const QString &text);
    QByteArray dataForPasteboardType(const QString &type) const;
    // Replaces the whole contents with one item of that type.
    void setDataForPasteboardType(const QByteArray &data, const QString &type);
    // The MIME format a pasteboard type is kept under.
    static QString mimeFormatForType(const QString &type);

    // Puts the picture on the clipboard as PNG data (and as a picture for programs that take one).
    static void setPngImage(const QImage &image);

private:
    Pasteboard();
    PasteboardStore &store() const;
    void install(PasteboardStore *store);
    void contentsChanged();

    std::unique_ptr<PasteboardStore> m_clipboard;
    PasteboardStore *m_installed = nullptr;
};

} // namespace sys
