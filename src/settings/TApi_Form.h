#pragma once

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veritam {

class UserMessages;

/// "Klíč k API katastru": the key to the authority's REST API, where it is registered, a
/// check of it against the API (the calls of the day, the limit, the key's expiry), and the
/// source of the checks: the portal, the API, or both.
class TApi_Form : public QDialog {
    Q_OBJECT
public:
    TApi_Form(const QString& dataFolder, UserMessages& messages, QWidget* parent = nullptr);

    QLineEdit* Klic_Edit = nullptr;
    QPushButton* Overit_Button = nullptr;
    QPushButton* SmazatKlic_Button = nullptr;
    QPushButton* Ulozit_Button = nullptr;
    QLabel* Stav_Label = nullptr;
    QButtonGroup* Zdroj_Group = nullptr; ///< ids: the CheckSettings::Source values

    /// "Ověřit klíč": asks the API for the account's state with the typed key, else the
    /// stored one, and says what it answered.
    void Overit_ButtonClick();
    /// "Uložit": stores the typed key (an empty field keeps the stored one) and the source;
    /// the API as a source needs a key.
    void Ulozit_ButtonClick();
    /// "Smazat klíč".
    void SmazatKlic_ButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// The key field empty, saying whether a key is stored; true when one is.
    bool showKeyState();
    void showSource();

    QString m_dataFolder;
    UserMessages& m_messages;
};

} // namespace veritam
