#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QPointer>
#include <QString>
#include <memory>

class OWLoadingNestingCounter;

// What the four overlays share: a 160-point panel with a spinner and a text that turns into a
// check mark and the success text, shrinks and fades; it stays upright as the device turns,
// unless the sharing screens locked the rotation. While a panel is on screen the rotation-lock
// control must not show itself ("GRCanShowLockViewDidChangeNotification", "canShow").
class OWLoadingOverlay : public std::enable_shared_from_this<OWLoadingOverlay> {
public:
    static inline const QString kCanShowLockViewDidChangeNotification =
        QStringLiteral("GRCanShowLockViewDidChangeNotification");
    static inline const QString kRotationLockedPositionKey = QStringLiteral("rotationLockedPosition");
    static inline const QString kDefaultLoadingText = QStringLiteral("Loading...");
    static inline const QString kDefaultSuccessedText = QStringLiteral("Successed");
    static constexpr double kPanelSize = 160;

    virtual ~OWLoadingOverlay();
    OWLoadingOverlay(const OWLoadingOverlay &) = delete;
    OWLoadingOverlay &operator=(const OWLoadingOverlay &) = delete;

    // The panel.
    ui::ImageView *loading() const { return m_loading; }
    ui::Label *promptLabel() const { return m_promtLabel; }
    ui::ActivityIndicatorView *spinner() const { return m_spinner; }
    ui::ImageView *successedImageView() const { return m_successedImageView; }
    QString successedPrompt() const { return m_successedPrompt; }

    void didRotate();
    void rotateLoadingView(bool animated);
    // Whether the panel may turn to the interface orientation, given the stored rotation lock.
    static bool shouldRotate(int interfaceOrientation);
    // Degrees the panel was turned so far.
    float currentLockRotation() const { return m_currentLockRotation; }

protected:
    // Where the label sits and how it copes with a long text.
    enum class LabelLayout {
        TextWidth,              // as wide as the text, centred
        PanelWidthShrinking,    // 4 points from the edges, the font shrinking down to 12 points
        TextWidthRoundedFirst,  // as wide as the text, centred after rounding
    };

    OWLoadingOverlay(ui::View *container, const QString &loadingText, const QString &successedText,
                     LabelLayout layout, OWLoadingNestingCounter &counter);

    // Tiny overlays: centred in the container, else in the first window.
    void showInContainerOrFirstWindow();
    // Board overlays: over a backdrop that takes every touch, in the first opaque window.
    void showOverBackdrop(ui::View *backdrop, bool whitePanel);
    void hidePanel(bool successed);

    // Tiny overlays turn only while their panel is in a view.
    virtual bool rotatesOnlyWhileShown() const { return false; }

private:
    void appear(double fromScale, double duration);
    void finishSuccess();
    void removeFromScreen();
    static void postCanShow(bool canShow);

    // The panel and its parts go with the view they are shown in, which may go first.
    QPointer<ui::View> m_container;
    QPointer<ui::ImageView> m_loading;
    QPointer<ui::ImageView> m_successedImageView;
    QString m_successedPrompt;
    QString m_loadingPrompt;
    QPointer<ui::Label> m_promtLabel;
    QPointer<ui::ActivityIndicatorView> m_spinner;
    // Shown by its factory and not hidden yet: the factory's nesting still counts it.
    bool m_shown = false;
    float m_currentLockRotation = 0;
    int m_lastOrientationCheckIn = 0;

    QPointer<ui::View> m_backdrop;
    OWLoadingNestingCounter &m_counter;
    foundation::NotificationCenter::ObserverToken m_orientationObserver = 0;
    // Keeps the overlay alive until its success animation ends, whoever dropped it.
    std::shared_ptr<OWLoadingOverlay> m_selfWhileAnimating;
};
