#pragma once

#include "analytics/adshelf/TallyAdContent.h"
#include "analytics/adshelf/TallyAdDelegate.h"
#include "platform/foundation/Coding.h"

#include <QByteArray>
#include <QImage>
#include <atomic>
#include <memory>

class TallyAdImpression;
struct TallyOfferContainer;

// Reads the ad response of a start send and answers the lookups of the ad views and the ad entry
// points: a hook with its theme, the next ad of a hook for a parent, an offer, a picture by code.
// Two shared parsers exist: the current one, made anew at every session start, and the previous
// one, stored at the last end-of-message chunk and read back at the session start. Until the
// current parser has read a response, the class lookups ask the previous one.
//
// A response is read on the thread that has it, into content of its own; the parser takes the
// content over on the main thread, where every lookup runs and the delegate is told. The
// pictures a parser needs are brought into memory off the main thread, so no lookup reads a file.
class TallyAdParser : public foundation::Coding, public std::enable_shared_from_this<TallyAdParser> {
public:
    static inline const QString ClassName = QStringLiteral("TallyAdParser");
    static inline const QString CachePrefix = QStringLiteral("adParser");
    // Tries a block's ads this many times for one that its parent does not show yet.
    static constexpr int AdAttempts = 5;

    // The current parser, made on first use.
    static std::shared_ptr<TallyAdParser> instance();
    // The previous parser, or none.
    static std::shared_ptr<TallyAdParser> oldInstance();
    static std::shared_ptr<TallyAdParser> recreateInstance();
    // Reads the previous parser back from the file cache, with its pictures from the image cache.
    // It reads files, so keep it off the main thread.
    static std::shared_ptr<TallyAdParser> recreateOldInstance();
    // Drops both, so a test can start from nothing.
    static void destroyInstances();

    // Whether the current parser has read a response.
    static bool isAdParserFinished();
    // The parser lookups go to: the current one once it has read a response, else the previous one.
    static std::shared_ptr<TallyAdParser> chosenInstance();
    static std::shared_ptr<TallyAdHook> fastHookWithName(const QString &name);
    // None while the service was not reached.
    static std::shared_ptr<TallyAd> fastAdWithHook(const QString &hook, const QString &parentName);
    static bool fastOfferWithHook(const QString &hook, TallyAdImpression &impression, TallyOfferContainer *container);
    static QImage fastImageWithCode(int code);

    TallyAdParser() = default;
    explicit TallyAdParser(TallyAdContent content) : m_content(std::move(content)) {}

    // Any thread. Reads the reply body of a start send (none: the service was not reached); the
    // parser takes the result over on the main thread, then tells its delegate. An end-of-message
    // chunk stores the content read so far, and the image cache, in the file cache.
    void parseData(const QByteArray &body);

    // Main thread, like everything below.
    std::shared_ptr<TallyAdHook> hookWithName(const QString &name);
    std::shared_ptr<TallyAd> adWithHook(const QString &hook, const QString &parentName);
    std::shared_ptr<TallyAd> getAdFromAdBlock(QList<std::shared_ptr<TallyAd>> &ads, const QString &parentName);
    bool offerWithHook(const QString &hook, TallyAdImpression &impression, TallyOfferContainer *container);
    bool getOfferFromAdBlock(QList<std::shared_ptr<TallyAd>> &ads, TallyAdImpression &impression,
                             const QString &hook, TallyOfferContainer *container);
    QImage getImageWithCode(int code);
    QImage getImage(qint64 imageId);

    // Any thread.
    bool internetAvailable() const { return m_internetAvailable; }
    void setInternetAvailable(bool available) { m_internetAvailable = available; }

    int adParsingPhase() const { return m_adParsingPhase; }
    const TallyAdContent &content() const { return m_content; }
    TallyAdDelegate *adDelegate() const { return m_adDelegate.get(); }
    void setAdDelegate(TallyAdDelegate *delegate) { m_adDelegate = delegate; }

    QString archivedClassName() const override { return ClassName; }
    void encodeWithCoder(foundation::KeyedArchiver &coder) const override;
    // A parser read back has not reached the service.
    static foundation::CodingPtr createFromCoder(foundation::KeyedUnarchiver &coder);

private:
    void finishParsing(TallyAdContent content);
    void tellDelegate(void (TallyAdDelegate::*news)());

    TallyAdContent m_content;
    std::atomic<bool> m_internetAvailable{true};
    int m_adParsingPhase = 0;
    TallyAdDelegateRef m_adDelegate;
};
