#pragma once

#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QPointer>
#include <QString>

// The shared badge that confirms a one-tap operation: an 80-point square with an icon and a short
// text that pops up in the middle of a view and vanishes by itself after 0.8 s. A new hint cuts
// short the one still running. It never makes the edit itself. Main thread only.
class GROperationHintView {
public:
    static GROperationHintView &sharedInstance();

    GROperationHintView() = default;
    ~GROperationHintView();
    GROperationHintView(const GROperationHintView &) = delete;
    GROperationHintView &operator=(const GROperationHintView &) = delete;

    // Each shows the new state in `view`: growing in for YES, shrinking in for NO.
    void markStarred(bool starred, ui::View *view);
    void markShared(bool shared, ui::View *view);
    void markLiked(bool liked, ui::View *view);
    void markKeptUnread(bool keptUnread, ui::View *view);
    void subscribeFeed(bool subscribed, ui::View *view);
    void showNewItems(bool showNew, ui::View *view);

    void showInView(ui::View *view, bool animationGrow);
    void dismiss();

    ui::View *parentView() const { return m_parentView; }
    void setParentView(ui::View *view) { m_parentView = view; }
    bool isAnimating() const { return m_isAnimating; }
    // The badge on screen, or nullptr.
    ui::ImageView *badge() const { return m_bgView; }
    ui::ImageView *indicatorImageView() const { return m_indicatorImageView; }
    ui::Label *textLabel() const { return m_textLabel; }

private:
    void setHint(const QString &imageName, const QString &text);
    void vanish(bool grow, quint64 generation);

    QPointer<ui::View> m_parentView;
    ui::Image m_hintImage;
    QString m_hintText;
    QPointer<ui::ImageView> m_bgView;
    QPointer<ui::ImageView> m_indicatorImageView;
    QPointer<ui::Label> m_textLabel;
    bool m_isAnimating = false;
    // Tells the animations of a dismissed hint from those of the current one.
    quint64 m_generation = 0;
};
