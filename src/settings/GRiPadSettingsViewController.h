#pragma once

#include "mainscreen/GRiPadViewController.h"
#include "platform/ui/controllers/AlertViewDelegate.h"
#include "platform/ui/tables/IndexPath.h"
#include "settings/SettingsDelegate.h"

#include <QPointer>
#include <memory>
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/tables/TableView.h"

class GRConfiguration;
class GRiPadSettingsMetadataSource;
class GRiPadSettingsViewController;
class OWIpadTinyLoading;

// Who hears that the root settings screen went off screen (after it saved): the application
// delegate. Held weakly.
class GRiPadSettingsViewControllerDelegate {
public:
    GRiPadSettingsViewControllerDelegate() : m_alive(std::make_shared<bool>(true)) {}
    GRiPadSettingsViewControllerDelegate(const GRiPadSettingsViewControllerDelegate &)
        : GRiPadSettingsViewControllerDelegate()
    {
    }
    GRiPadSettingsViewControllerDelegate &operator=(const GRiPadSettingsViewControllerDelegate &) { return *this; }
    virtual ~GRiPadSettingsViewControllerDelegate() = default;
    // On the next turn of the event loop after the save; the screen may be gone by then.
    virtual void settingsViewControllerDidDisappear(GRiPadSettingsViewController *) {}
    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

// One pane of the settings sheet: a grouped table whose rows a settings file describes (the data
// source builds them). The root pane has "Done", which closes the sheet; every pane saves its
// pending edits each time it goes off screen, also when another pane is pushed over it. It answers
// the Google account rows (switching accounts after a question, the account form to add or
// manage one) and deletes the current account's cached pictures after a question.
class GRiPadSettingsViewController : public GRiPadViewController,
                                     public SettingsDelegate,
                                     private ui::AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr int DeleteImagesAlertTag = 111;
    static constexpr int NoImagesAlertTag = 112;

    GRiPadSettingsViewController(const QString &configFile, GRConfiguration *settings);
    ~GRiPadSettingsViewController() override;

    GRiPadSettingsViewControllerDelegate *delegate() const;
    void setDelegate(GRiPadSettingsViewControllerDelegate *delegate);
    GRiPadSettingsMetadataSource *settingsdatasource() const { return m_settingsdatasource.get(); }
    ui::TableView *tableView() const { return m_tableView; }
    ui::IndexPath willSelectedIndexPath() const { return m_willSelectedIndexPath; }
    ui::BarButtonItem *doneButtonItem() const;

    void clickedDoneButton();
    void askDeleteCurrentAccountAllImages();
    // A slider row may name this in its "onValueChanged"; the slider's value is already its row's.
    Q_INVOKABLE void sliderChanged(ui::Slider *slider);

    // SettingsDelegate.
    void customCellWasSelectedAtIndexPath(const ui::IndexPath &indexPath) override;
    void customCellAccessoryButtonTappedAtIndexPath(const ui::IndexPath &indexPath) override;
    void insertItemAtIndexPath(const QVariantMap &item, const ui::IndexPath &indexPath) override;
    void removeItemAtIndexPath(const ui::IndexPath &indexPath) override;
    void saveAll() override;

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool hasStatusView() const override { return false; }

protected:
    void viewDidLoad() override;

private:
    void alertViewClickedButtonAtIndex(ui::AlertView *alert, int buttonIndex) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int buttonIndex) override;
    void openAccountForm(const QVariantMap &configuration, const ui::IndexPath &indexPath);
    void switchToSelectedAccount();
    void startDeletingImages();
    void imagesDidDelete();
    void setTakesTouches(bool takes);

    std::unique_ptr<GRiPadSettingsMetadataSource> m_settingsdatasource;
    ui::IndexPath m_willSelectedIndexPath;
    QString m_configFile;
    GRiPadSettingsViewControllerDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
    QPointer<ui::TableView> m_tableView;
    bool m_isAlertShow = false;
    std::shared_ptr<OWIpadTinyLoading> m_loadingView;
};
