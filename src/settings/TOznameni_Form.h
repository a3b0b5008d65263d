#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace veritam {

class UserMessages;
struct NoticeSettings;

/// "Oznámení e-mailem": where the news of an automatic run goes, by e-mail through the
/// user's mail server and to a push address, with a test message that says what went wrong.
class TOznameni_Form : public QDialog {
    Q_OBJECT
public:
    TOznameni_Form(const QString& dataFolder, UserMessages& messages, QWidget* parent = nullptr);

    QLineEdit* Server_Edit = nullptr;
    QSpinBox* Port_Edit = nullptr;
    QComboBox* Zabezpeceni_Combo = nullptr; ///< items in the order of NoticeSettings::Tls
    QLineEdit* Uzivatel_Edit = nullptr;
    QLineEdit* Heslo_Edit = nullptr;
    QLineEdit* Odesilatel_Edit = nullptr;
    QLineEdit* Prijemci_Edit = nullptr;
    QLineEdit* Push_Edit = nullptr;
    QCheckBox* Vzdy_Check = nullptr;
    QPushButton* Zkouska_Button = nullptr;
    QPushButton* SmazatHeslo_Button = nullptr;
    QPushButton* Ulozit_Button = nullptr;
    QLabel* Stav_Label = nullptr;

    /// "Poslat zkušební zprávu": with what the fields say (an empty password field: the
    /// stored one), and says how it went.
    void Zkouska_ButtonClick();
    /// "Uložit": the fields, and the password when one is typed.
    void Ulozit_ButtonClick();
    /// "Smazat heslo".
    void SmazatHeslo_ButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    NoticeSettings fromFields() const;
    void showStored();

    QString m_dataFolder;
    UserMessages& m_messages;
};

} // namespace veritam
