#pragma once

#include "platform/system/Pasteboard.h"

#include <QMimeData>
#include <memory>

namespace testsupport {

// Keeps the general pasteboard's contents in memory instead of the desktop's clipboard, for its
// lifetime, and counts the writes.
class RecordingPasteboard : public sys::PasteboardStore {
public:
    RecordingPasteboard() { sys::Pasteboard::setStore(this); }
    ~RecordingPasteboard() override { sys::Pasteboard::setStore(nullptr); }
    RecordingPasteboard(const RecordingPasteboard &) = delete;
    RecordingPasteboard &operator=(const RecordingPasteboard &) = delete;

    const QMimeData *contents() const override { return m_contents.get(); }
    void setContents(QMimeData *data) override
    {
        m_contents.reset(data);
        ++writes;
        if (m_changed)
            m_changed();
    }
    void setChangeHandler(std::function<void()> handler) override { m_changed = std::move(handler); }

    int writes = 0;

private:
    std::unique_ptr<QMimeData> m_contents;
    std::function<void()> m_changed;
};

} // namespace testsupport
