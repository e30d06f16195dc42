#pragma once

#include "platform/foundation/Error.h"

#include <QString>

class GRErrorAlertPresenter;

// The one alert for failed requests: a title by the kind of request, a message by the error's
// code, and never more than one on screen (failures while it shows are dropped). Main thread only.
class GRErrorManager {
public:
    static GRErrorManager &sharedInstance();

    // Not owned; without a presenter alerts are only logged.
    void setAlertPresenter(GRErrorAlertPresenter *presenter) { m_presenter = presenter; }

    void showAlertWithError(const foundation::Error &error, int requestType);
    void showAlertWithError(const foundation::Error &error);
    void showAlertWithTitle(const QString &title, const QString &message);

    // Null for request types without a title.
    static QString titleForRequestType(int requestType);
    // The strings table's text for the error code, else the general failure text.
    static QString messageForError(const foundation::Error &error);

    bool isShow() const { return m_isShow; }

private:
    GRErrorManager() = default;

    GRErrorAlertPresenter *m_presenter = nullptr;
    bool m_isShow = false;
};
