#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace veritam {

class UserMessages;

/// The About window: where the data lives, the portal account, the update check.
class TAbout_Form : public QDialog {
    Q_OBJECT
public:
    TAbout_Form(const QString& dataFolder, UserMessages& messages, QWidget* parent = nullptr);

    QLabel* Verze_Label = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* MistoDatovychSouboruLabel = nullptr;
    QRadioButton* PrihlaseniHeslem_Radio = nullptr; ///< the remote-access account
    QRadioButton* PrihlaseniOknem_Radio = nullptr;  ///< in the portal window
    QLineEdit* CUZK_Jmeno_Edit = nullptr;
    QLineEdit* CUZK_Heslo_Edit = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* SmazatHeslo_Button = nullptr;
    QPushButton* Odhlasit_Button = nullptr;

    /// "Uložit": writes the name and, when one is typed, the password; an empty password
    /// field keeps the stored one.
    void Button3Click();
    /// "Smazat heslo".
    void SmazatHesloClick();
    /// "Odhlásit": whoever owns the portal's browser ends its login (`logoutRequested`).
    void OdhlasitClick();
    /// "Zkontrolovat aktualizaci".
    void Button1Click();

signals:
    /// The portal's login is to end; the receiver tells the user how it went.
    void logoutRequested();

private:
    void FormCreate();
    /// The name and password fields serve the account's login alone.
    void showLoginWay();
    /// The password field empty, saying whether a password is stored; true when one is.
    bool showPasswordState();

    QString m_dataFolder;
    UserMessages& m_messages;
};

} // namespace veritam
