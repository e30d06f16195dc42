#pragma once

#include <QString>

// The device's identifier in the reports: a random id made on first use and kept in the library
// folder, readable by the owner alone. It never comes from the machine's own id, so it tells the
// service nothing it could match elsewhere. Safe from any thread; it reads a file, so never call
// it on the main thread.
class TallyDeviceIdentifier {
public:
    TallyDeviceIdentifier() = delete;

    static inline const QString FileName = QStringLiteral(".tallyDeviceIdentifier");

    static QString identifier();
    // The identifier when this process has read or made it already, else an empty text; it
    // touches no file, so the main thread may ask.
    static QString knownIdentifier();
};
