#pragma once

#include "store/TitleDeedBook.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace veritam {

class SnapshotView;
class TDM1;
class UserMessages;

/// The history of a title deed watched whole: its recorded readings with what each told,
/// the page as it was, and the objects that came onto the deed then, each of which can be
/// watched with one action.
class TLvHistorie_Form : public QDialog {
    Q_OBJECT
public:
    TLvHistorie_Form(TDM1& dm, UserMessages& messages, int deedId, QWidget* parent = nullptr);

    /// Shows the reading of the row: its page and the objects that came onto the deed.
    void open(int row);
    /// "Sledovat vybraný objekt".
    void watchChosen();

    /// Watches an object that came onto the deed; returns what to tell the user.
    std::function<QString(const WatchedDeed&, const QString& key)> watchObject;

    QTableWidget* Zmeny_Grid = nullptr;
    QListWidget* Pribylo_List = nullptr;
    QPushButton* Sledovat_Button = nullptr;
    SnapshotView* WebBrowser1 = nullptr;
    QLabel* StatusBar1 = nullptr;

private:
    struct Reading {
        QString when;
        QString said;
        QString file; ///< under the data folder
    };
    /// The objects' keys of the deed's page in the snapshot; empty when it cannot be read.
    QStringList objectsIn(const QString& file) const;

    TDM1& m_dm;
    UserMessages& m_messages;
    WatchedDeed m_deed;
    std::vector<Reading> m_readings; ///< newest first
};

} // namespace veritam
