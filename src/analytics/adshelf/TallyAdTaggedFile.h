#pragma once

#include "analytics/adshelf/TallyAdContent.h"

#include <QByteArray>
#include <functional>

class TallyAdResponseReader;

// Reads a tagged ad response into ad content: a run of chunks, each a uint16 tag, a uint32
// length and a body of that length, up to the end of the data. A chunk is read only within its
// own length and a chunk cut off by the end of the data is read as far as it goes; a record is
// kept only when all its fields were there, and a chunk stops at its first incomplete record.
// Unknown tags are skipped by their length. Runs on whichever thread has the response.
class TallyAdTaggedFile {
public:
    enum Tag : quint16 {
        Version = 258,
        AdBlock = 259,
        Images = 262,
        Hooks = 263,
        EndOfMessage = 264,
        Error = 265,
        Themes = 266,
        AuxImageInfo = 268,
        Properties = 269,
        AuxHookInfo = 270,
        ThemeExtension = 271,
    };
    // The attribute of a hook that names its click action.
    static constexpr qint16 ClickActionKey = 0x0701;
    // Ad pictures are small; a larger one is not decoded.
    static constexpr int LargestPictureSide = 1024;

    struct Listener {
        // An end-of-message chunk: the content as read so far is to be stored.
        std::function<void(const TallyAdContent &)> endOfMessage;
        // An error chunk.
        std::function<void()> error;
    };

    // Fills `content`; pictures go to the image cache (when there is one) and come from it.
    TallyAdTaggedFile(TallyAdContent &content, TallyImageCache *imageCache, Listener listener);

    void processTaggedFile(const QByteArray &bytes);

private:
    void processTaggedFileChunk(quint16 tag, TallyAdResponseReader &block);
    void processVersionChunk(TallyAdResponseReader &block);
    void processAdChunk(TallyAdResponseReader &block);
    void processImageChunk(TallyAdResponseReader &block);
    void processHookChunk(TallyAdResponseReader &block);
    void processAdThemeChunk(TallyAdResponseReader &block);
    void processAuxImageInfoChunk(TallyAdResponseReader &block);
    void processPropertyChunk(TallyAdResponseReader &block);
    void processAuxHookInfoChunk(TallyAdResponseReader &block);
    void processAdThemeExtensionChunk(TallyAdResponseReader &block);

    TallyAdContent &m_content;
    TallyImageCache *m_imageCache;
    Listener m_listener;
};
