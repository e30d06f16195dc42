#pragma once

#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/AlertViewDelegate.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>


// The sheet of a tapped picture in an item page: "Open" the link around it, "Save Image" to the
// pictures folder, "Copy" it as PNG. A save that fails is reported.
class GRPictureSheet : public QObject, public ui::AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr int Tag = 9002;
    static constexpr int kTitleLength = 100;

    // `open` opens the clicked link in the browser.
    explicit GRPictureSheet(std::function<void(const QUrl &)> open, QObject *parent = nullptr);
    ~GRPictureSheet() override;

    // Shows the sheet for the picture (null when not downloaded) and the link that was tapped,
    // titled with the link when `withOpen`, and offering only what applies: nothing without a
    // picture and without "Open".
    void show(const QImage &image, const QUrl &clicked, bool withOpen, ui::View *view);

    QImage imageToSave() const { return m_imageToSave; }
    ui::ActionSheet *sheet() const { return m_sheet; }

    void alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int index) override;

private:
    void save();

    std::function<void(const QUrl &)> m_open;
    QImage m_imageToSave;
    QUrl m_clickedRequest;
    QPointer<ui::ActionSheet> m_sheet;
};
