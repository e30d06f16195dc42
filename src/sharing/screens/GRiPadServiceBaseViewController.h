#pragma once

#include "appearance/forms/GRIpadKeybroadManger.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/TextFieldDelegate.h"
#include "platform/ui/controls/TextViewDelegate.h"

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QPointer>
#include <memory>

// The common frame of the services' sign-in forms and composers, shown as form sheets: the
// service background, two themed bar buttons (sized by "Sign In" and "Cancel", titled by each
// screen), a themed title, and builders for the widgets the screens combine. Each screen lays its
// widgets out in viewWillAppear, titles and wires the buttons and does its own work.
class GRiPadServiceBaseViewController : public ui::ViewController,
                                        public ui::TextFieldDelegate,
                                        public ui::TextViewDelegate {
    Q_OBJECT
public:
    explicit GRiPadServiceBaseViewController(QObject *parent = nullptr);

    ui::Button *baseRightButton() const { return m_baseRightButton; }
    ui::Button *baseLeftButton() const { return m_baseLeftButton; }
    ui::Label *baseTitleLabel() const { return m_baseTitleLabel; }
    ui::Label *noteTitleLabel() const { return m_noteTitleLabel; }
    ui::Label *descriptionLabel() const { return m_descriptionLabel; }
    ui::TextField *usernameTF() const { return m_usernameTF; }
    ui::TextField *passwordTF() const { return m_passwordTF; }
    // What the user-name and password fields hold (nothing once they are gone).
    QString usernameText() const { return m_usernameTF ? m_usernameTF->text() : QString(); }
    void setUsernameText(const QString &text) { m_usernameTF->setText(text); }
    QString passwordText() const { return m_passwordTF ? m_passwordTF->text() : QString(); }
    void setPasswordText(const QString &text) { m_passwordTF->setText(text); }
    ui::ActivityIndicatorView *spinerView() const { return m_spinerView; }
    ui::TextView *textInputer() const { return m_textInputer; }
    ui::ImageView *textViewBgView() const { return m_textViewBgView; }
    ui::ImageView *noteIconImageView() const { return m_noteIconImageView; }
    ui::Label *macroCountLable() const { return m_macroCountLable; }
    ui::ImageView *macroIconImageView() const { return m_macroIconImageView; }
    qreal spinerViewYPosition() const { return m_spinerViewYPosition; }

    // Return in the user-name field moves to the password field; any field lets the keyboard go.
    bool textFieldShouldReturn(ui::TextField *textField) override;
    // A screen with a keyboard manager tells it each turn; every screen may turn.
    bool shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation orientation) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void loadView() override;

    // User-name and password fields with captions and icons (the bookmarking service's icons
    // when asked).
    void addTextField(bool deliciousIcons);
    void addTextView(bool noteStyle);
    void addNoteLabel();
    void addDescriptionLabel();
    // The service icon and the label of the characters left, which each composer counts.
    void addMacroBlogIcon();
    void addSpinerView();
    // A keyboard manager that watches the keyboard while the screen is up and follows its turns.
    void addKeyboardManager();
    GRIpadKeybroadManger *keyboardManager() const { return m_keyboardManager.get(); }

    // The sign-in forms' layout: the user-name and password fields W − 120 wide and centred at
    // y 100 and 190, the description at descriptionTop below them, the spinner centred at its
    // height; the user-name field takes the keyboard.
    void layoutAccountFields(qreal descriptionTop);

    // The width of the navigation controller's view, which the screens lay out in.
    qreal layoutWidth();

private:
    ui::TextField *makeField(const QString &caption, const QSizeF &size, const ui::Image &icon);

    QPointer<ui::Button> m_baseRightButton;
    QPointer<ui::Button> m_baseLeftButton;
    QPointer<ui::Label> m_baseTitleLabel;
    QPointer<ui::Label> m_noteTitleLabel;
    QPointer<ui::Label> m_descriptionLabel;
    QPointer<ui::TextField> m_usernameTF;
    QPointer<ui::TextField> m_passwordTF;
    QPointer<ui::ActivityIndicatorView> m_spinerView;
    QPointer<ui::TextView> m_textInputer;
    QPointer<ui::ImageView> m_textViewBgView;
    QPointer<ui::ImageView> m_noteIconImageView;
    QPointer<ui::Label> m_macroCountLable;
    QPointer<ui::ImageView> m_macroIconImageView;
    qreal m_spinerViewYPosition = 20;
    std::unique_ptr<GRIpadKeybroadManger> m_keyboardManager;
};
