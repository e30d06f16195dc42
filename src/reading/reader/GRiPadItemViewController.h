#pragma once

#include "mainscreen/split/GRSplitPanes.h"

#include <QPointer>

class GRBackgroundView;

// The one shared reader pane, made at launch. So far it shows its backdrop with the logo: items
// are not shown yet.
class GRiPadItemViewController : public GRSplitReaderPane {
    Q_OBJECT
public:
    using GRSplitReaderPane::GRSplitReaderPane;

    GRItem *item() const override { return nullptr; }
    bool hasContent() const override { return false; }
    bool contentHighlighted() const override { return storedContentHighlighted(); }
    QVariantMap positionID() const override { return {}; }
    void restorePostionWithIndexPathes(const QVariantList &) override {}
    bool hasStatusView() const override { return false; }

    void pageUp() override {}
    void pageDown() override {}
    void easeInOutMaskByAngel(double) override {}

    void updateTheme();
    void viewWillAppear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation, double duration) override;

protected:
    void loadView() override;

private:
    QPointer<GRBackgroundView> m_backgroundView;
};
