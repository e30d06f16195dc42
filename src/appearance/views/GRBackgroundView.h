#pragma once

#include "platform/ui/views/View.h"

namespace ui {
class Image;
class ImageView;
} // namespace ui

// The reader's backdrop: a logo centred in the view in landscape, in the right half in portrait
// (where the list covers the left). The reader hides the logo while it shows an item.
class GRBackgroundView : public ui::View {
    Q_OBJECT
public:
    explicit GRBackgroundView(const QRectF &frame = QRectF());

    ui::ImageView *logoImageView() const { return m_logoImageView; }
    bool portrait() const { return m_portrait; }
    // Lays the logo out at once.
    void setPortrait(bool portrait);
    ui::Image logoImage() const;
    void setLogoImage(const ui::Image &image);
    // At once, ending a fade under way.
    void setLogoHidden(bool hidden);
    // Fades the logo out (then hides it) or in over the given seconds: only the logo is drawn
    // anew meanwhile, not the whole backdrop.
    void fadeLogo(bool hidden, double duration);

    void layoutSubviews() override;

private:
    ui::ImageView *m_logoImageView;
    bool m_portrait = false;
};
