#pragma once

#include <QRect>
#include <QString>
#include <QVariant>
#include <exception>
#include <type_traits>

class QWidget;

// Helpers used across the SDK: the catch-all of every guarded operation, the fixed canvas
// geometry of the ad side, and a number reader for the ad response.
class TallyUtil {
public:
    TallyUtil() = delete;

    // Where a guarded operation's exception ends: it is dropped without output.
    static void handleException(std::exception_ptr exception);

    // Runs the work; an exception inside it goes to handleException() and the result is the
    // value type's default (nothing, false, a null text).
    template <typename Work>
    static auto guarded(Work &&work) -> std::invoke_result_t<Work>
    {
        try {
            return std::forward<Work>(work)();
        } catch (...) {
            handleException(std::current_exception());
        }
        if constexpr (!std::is_void_v<std::invoke_result_t<Work>>)
            return {};
    }

    // The SDK's alerts: no title, the message and one "Cancel" button; freed once dismissed.
    static void showAlert(const QString &message);

    // Stored; nothing reads it.
    static void setShowErrorInLogEnabled(bool enabled);

    // 320 by 480 points, or 480 by 320 for a landscape orientation text.
    static QRect screenBounds(const QString &orientation);
    // "landscapeRight" or "landscapeLeft", in any letter case; no text (null) counts as both.
    static bool canvasInLandscape(const QString &orientation);
    static bool canvasInLandscapeRight(const QString &orientation);
    static bool canvasInLandscapeLeft(const QString &orientation);
    static void removeViewFromSuperview(QWidget *view);

    // The number the text spells in the C locale (a whole number when it is one), or no value.
    static QVariant convertStrToNum(const QString &text);
};
