#pragma once

#include <QString>

namespace testsupport {

// While it lives (or until release), no file can be written in a folder, as on a full disk: a
// file stands where the folder was, so the folder cannot be made again, even by root. What the
// folder held is gone.
class UnwritableFolder {
public:
    explicit UnwritableFolder(QString path);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

    // Writes may make the folder again.
    void release();

private:
    QString m_path;
    bool m_released = false;
};

} // namespace testsupport
